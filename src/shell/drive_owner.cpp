#include "shell/drive_owner.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "shell/fo_menu.h"
#include "ui/platform.h"

namespace fkt {
namespace {

// A command line on the socket: the magic number, then the arguments (code page 1250) as a list of byte
// arrays; the owner answers "OK" once it has it.
constexpr quint32 kMagic = 0x464B5431;  // "FKT1"
constexpr qint64 kLargest = 64 * 1024;  // far more than any command line the desktop gives
constexpr int kMostArguments = 16;
const QByteArray kTaken = "OK";

// Only a program of the same user may hand the owner a command line.
bool SameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::geteuid();
}

}  // namespace

QString OwnerSocketName(const platform::Drive& drive) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(drive.root(), ec);
    if (ec) real = drive.root();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(real.string()), QCryptographicHash::Sha256);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath("fkt-" + QString::fromLatin1(digest.toHex().left(32)));
}

std::unique_ptr<DriveOwner> DriveOwner::take(const platform::Drive& drive) {
    std::optional<platform::DriveLock> lock = platform::DriveLock::tryAcquire(drive);
    if (!lock) return nullptr;
    return std::unique_ptr<DriveOwner>(new DriveOwner(std::move(*lock), OwnerSocketName(drive)));
}

DriveOwner::DriveOwner(platform::DriveLock lock, const QString& name) : lock_(std::move(lock)) {
    // A socket left by an owner that died: the lock says nobody listens on it any more.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &DriveOwner::accept);
    // Without the socket the program runs all the same; later starts then say that it does not answer.
    server_.listen(name);
}

DriveOwner::~DriveOwner() = default;

void DriveOwner::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto read = [this, socket] {
            if (socket->bytesAvailable() > kLargest) return socket->abort();
            QDataStream in(socket);
            in.startTransaction();
            quint32 magic = 0;
            QList<QByteArray> args;
            in >> magic >> args;
            if (!in.commitTransaction()) return;  // more to come
            if (magic != kMagic || args.size() > kMostArguments) return socket->abort();
            socket->write(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            std::vector<std::string> commandLine;
            for (const QByteArray& a : args) commandLine.push_back(a.toStdString());
            deliver(std::move(commandLine));
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}

void DriveOwner::deliver(std::vector<std::string> commandLine) {
    if (!main_) {
        waiting_.push_back(std::move(commandLine));
        return;
    }
    // Later, from the event loop: the command may run dialogs, which must not run inside the socket's
    // handler.
    QTimer::singleShot(0, main_, [main = main_, commandLine = std::move(commandLine)]() mutable {
        main->HandOver(std::move(commandLine));
    });
}

void DriveOwner::serve(Tfomenu& main) {
    main_ = &main;
    for (auto& commandLine : std::exchange(waiting_, {})) deliver(std::move(commandLine));
}

HandOver HandToOwner(const platform::Drive& drive, const std::vector<std::string>& commandLine,
                     std::chrono::milliseconds patience) {
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return std::max<qint64>(0, patience.count() - clock.elapsed()); };
    const QString name = OwnerSocketName(drive);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(static_cast<int>(std::min<qint64>(left(), 1000)))) {
            QByteArray message;
            QDataStream out(&message, QIODevice::WriteOnly);
            QList<QByteArray> args;
            for (const std::string& a : commandLine) args.append(QByteArray::fromStdString(a));
            out << kMagic << args;
            socket.write(message);
            socket.flush();
            // Sent once, so that an owner that takes it late never gets it twice; an owner busy starting up
            // answers once its event loop runs.
            const QDeadlineTimer answerBy(std::max<qint64>(left(), 3000));
            while (socket.bytesAvailable() < kTaken.size() && !answerBy.hasExpired() &&
                   socket.waitForReadyRead(static_cast<int>(answerBy.remainingTime()))) {
            }
            return socket.read(kTaken.size()) == kTaken ? HandOver::Delivered : HandOver::NoAnswer;
        }
        // No one listens yet: an owner still starting, or none at all any more.
        try {
            if (platform::DriveLock::tryAcquire(drive)) return HandOver::NoOwner;
        } catch (const std::exception&) {
            // the owner's start finds the same fault and says it
        }
        if (left() == 0) return HandOver::NoAnswer;
        QThread::msleep(100);
    }
}

std::optional<HandOver> HandOverIfOwned(const platform::Drive& drive,
                                        const std::vector<std::string>& commandLine) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(drive.hostPath(paths::InstallRoot), ec) ||
            platform::DriveLock::tryAcquire(drive))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;  // the start that goes on finds the fault and says it
    }
    const HandOver result = HandToOwner(drive, commandLine);
    if (result == HandOver::NoOwner) return std::nullopt;
    return result;
}

void SayOwnerDoesNotAnswer(ui::Platform& platform, const platform::Drive& drive) {
    platform.message(
        hu("Az FKT már fut ezen a meghajtón (") + platform::utf8ToCp1250(drive.root().string()) +
        hu("), de nem válaszol. Váltson át a futó programra, vagy várjon egy kicsit, és próbálja "
           "újra."));
}

std::unique_ptr<DriveOwner> TakeDriveOrHandOver(ui::Platform& platform, const platform::Drive& drive,
                                                const std::vector<std::string>& commandLine, int& status) {
    status = 1;
    for (;;) {
        try {
            if (auto owner = DriveOwner::take(drive)) return owner;
        } catch (const std::exception& e) {
            platform.message(hu("Az FKT nem tudja lefoglalni a meghajtóját.\n") + e.what());
            return nullptr;
        }
        switch (HandToOwner(drive, commandLine)) {
            case HandOver::Delivered:
                status = 0;
                return nullptr;
            case HandOver::NoOwner:
                continue;  // the owner ended meanwhile: this program may own the drive
            case HandOver::NoAnswer:
                platform.message(
                    hu("Az FKT már fut ezen a meghajtón (") + platform::utf8ToCp1250(drive.root().string()) +
                    hu("), de nem válaszol. Váltson át a futó programra, vagy várjon egy kicsit, "
                       "és próbálja újra."));
                return nullptr;
        }
    }
}

}  // namespace fkt
