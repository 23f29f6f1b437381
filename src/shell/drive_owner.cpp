#include "shell/drive_owner.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <utility>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "ui/platform.h"

namespace fkt {
namespace {

// A command line on the socket: the magic number, then the arguments (code page 1250) as a list of byte
// arrays; the owner answers "OK" once it has it.
constexpr quint32 kMagic = 0x464B5431;  // "FKT1"
constexpr qint64 kLargest = 64 * 1024;  // far more than any command line the desktop gives
constexpr quint32 kMostArguments = 16;
const QByteArray kTaken = "OK";
// A later start sends its command line at once; a connection that brings none in this time is closed.
constexpr int kPeerPatienceMs = 5000;

// A socket's descriptor, closed at the end.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Socket& operator=(Socket&&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The socket's address; false when the name is too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Only a program of the same user may hand the owner a command line.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Writes all of data, or fails.
bool SendAll(int fd, const QByteArray& data) {
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t n =
            ::send(fd, data.constData() + sent, static_cast<std::size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

// One later start's connection to the owner: takes its command line, answers, and goes.
class Peer : public QObject {
public:
    Peer(Socket socket, QObject* parent, std::function<void(std::vector<std::string>)> deliver)
        : QObject(parent),
          socket_(std::move(socket)),
          notifier_(socket_.fd(), QSocketNotifier::Read, this),
          deliver_(std::move(deliver)) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { read(); });
        QTimer::singleShot(kPeerPatienceMs, this, [this] { close(); });
    }

private:
    void read() {
        bool ended = false;
        for (;;) {
            char chunk[4096];
            const ssize_t n = ::recv(socket_.fd(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                received_.append(chunk, n);
                if (received_.size() > kLargest) return close();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        switch (take()) {
            case Taken::Whole:
            case Taken::Wrong:
                return close();
            case Taken::NotYet:
                if (ended) close();
        }
    }

    enum class Taken { Whole, Wrong, NotYet };
    Taken take() {
        if (received_.size() >= 8) {  // the magic number and the number of arguments
            QDataStream head(received_);
            quint32 magic = 0, count = 0;
            head >> magic >> count;
            if (magic != kMagic || count > kMostArguments) return Taken::Wrong;
        }
        QDataStream in(received_);
        quint32 magic = 0;
        QList<QByteArray> args;
        in >> magic >> args;
        if (in.status() == QDataStream::ReadPastEnd) return Taken::NotYet;
        if (in.status() != QDataStream::Ok || magic != kMagic) return Taken::Wrong;
        SendAll(socket_.fd(), kTaken);
        std::vector<std::string> commandLine;
        for (const QByteArray& a : args) commandLine.push_back(a.toStdString());
        deliver_(std::move(commandLine));
        return Taken::Whole;
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        notifier_.setEnabled(false);
        ::shutdown(socket_.fd(), SHUT_RDWR);  // the later start hears the end at once
        deleteLater();
    }

    Socket socket_;
    QSocketNotifier notifier_;
    std::function<void(std::vector<std::string>)> deliver_;
    QByteArray received_;
    bool closed_ = false;
};

// The folder of the user's own for sockets when the runtime folder's name is too long for one: made 0700
// under /tmp, and used only when it is the user's and nobody else's, so that no other user can listen in
// the owner's place.
std::string ShortSocketFolder() {
    std::string folder = "/tmp/fkt-" + std::to_string(::geteuid());
    ::mkdir(folder.c_str(), S_IRWXU);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

bool FitsAnAddress(const QString& path) {
    return QFile::encodeName(path).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

// "Since when": the local date and time of a moment given in seconds since 1970.
std::string LocalTime(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32] = {};
    if (!::localtime_r(&t, &local) || std::strftime(text, sizeof text, "%Y.%m.%d. %H:%M", &local) == 0)
        return "?";
    return text;
}

std::string NotResponding(const platform::Drive& drive) {
    return hu("Az FKT már fut ezen a meghajtón (") + platform::utf8ToCp1250(drive.root().string()) +
           hu("), de nem válaszol. Váltson át a futó programra, vagy várjon egy kicsit, és próbálja újra.");
}

}  // namespace

QString OwnerSocketName(const platform::Drive& drive) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(drive.root(), ec);
    if (ec) real = drive.root();
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(real.string()), QCryptographicHash::Sha256);
    const QString name = "fkt-" + QString::fromLatin1(digest.toHex().left(32));
    QString usual = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name);
    if (FitsAnAddress(usual)) return usual;
    const std::string folder = ShortSocketFolder();
    return folder.empty() ? usual : QDir(QFile::decodeName(folder.c_str())).filePath(name);
}

std::unique_ptr<DriveOwner> DriveOwner::take(const platform::Drive& drive) {
    std::optional<platform::DriveLock> lock = platform::DriveLock::tryAcquire(drive);
    if (!lock || JudgeNote(lock->foundNote(), lock->foundAge(), platform::NoteOfThisProcess(),
                           platform::ProcessRuns) != platform::NoteVerdict::Free)
        return nullptr;
    return std::make_unique<DriveOwner>(std::move(*lock), drive);
}

DriveOwner::DriveOwner(platform::DriveLock lock, const platform::Drive& drive)
    : lock_(std::move(lock)), path_(QFile::encodeName(OwnerSocketName(drive)).toStdString()) {
    lock_.claim(platform::NoteOfThisProcess());
    // Without the socket the program runs all the same; later starts then say that it does not answer.
    sockaddr_un address{};
    if (!SocketAddress(path_, address)) {
        std::cerr << "FKT: " << path_
                  << ": a socket cannot have so long a name; a later start on this drive cannot hand its "
                     "command over to this program.\n";
        return;
    }
    Socket listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.fd() < 0) return;
    // A socket left by an owner that died: the lock says nobody listens on it any more.
    ::unlink(path_.c_str());
    if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    // The user's alone, as the folder it is in.
    if (::chmod(path_.c_str(), S_IRWXU) != 0 || ::listen(listener.fd(), SOMAXCONN) != 0) {
        ::unlink(path_.c_str());
        return;
    }
    listener_ = listener.release();
    incoming_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, &DriveOwner::accept);
}

DriveOwner::~DriveOwner() {
    if (listener_ < 0) return;
    delete incoming_;
    ::close(listener_);
    ::unlink(path_.c_str());
}

void DriveOwner::accept() {
    for (;;) {
        Socket peer(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (peer.fd() < 0) {
            if (errno == EINTR) continue;
            return;  // none waiting any more (or out of descriptors: the later start hears no answer)
        }
        if (!SameUser(peer.fd())) continue;
        new Peer(std::move(peer), this,
                 [this](std::vector<std::string> commandLine) { deliver(std::move(commandLine)); });
    }
}

void DriveOwner::deliver(std::vector<std::string> commandLine) {
    if (!serving_) {
        waiting_.push_back(std::move(commandLine));
        return;
    }
    QTimer::singleShot(0, this,
                       [this, commandLine = std::move(commandLine)] { emit handedOver(commandLine); });
}

void DriveOwner::serve() {
    serving_ = true;
    for (auto& commandLine : std::exchange(waiting_, {})) deliver(std::move(commandLine));
}

namespace {

// What a start that does not simply take the drive says: in the window, and on standard error as well, for a
// start from a script or a desktop that keeps the programs' output.
void Say(const std::string& text) {
    std::cerr << "FKT: " << platform::cp1250ToUtf8(text) << '\n';
}

}  // namespace

void DriveOwner::endIfTakenMeanwhile(ui::Platform& platform) {
    QTimer::singleShot(kClaimSettles, this, [this, &platform] {
        if (lock_.stillClaimed()) return;
        const std::optional<platform::OwnerNote> other = lock_.noteNow();
        const std::string text =
            hu("Ugyanebben a pillanatban a(z) ") + platform::utf8ToCp1250(other ? other->host : "?") +
            hu(" gépen is elindították az FKT-t ezen a meghajtón; ott fut tovább, itt most befejeződik. Egy "
               "meghajtót egyszerre csak egy gép használhat.");
        Say(text);
        platform.message(text);
        platform.quit();
    });
}

bool MayOwn(ui::Platform& platform, const platform::DriveLock& lock) {
    const platform::OwnerNote self = platform::NoteOfThisProcess();
    const std::optional<platform::OwnerNote>& found = lock.foundNote();
    const auto verdict = JudgeNote(found, lock.foundAge(), self, platform::ProcessRuns);
    if (verdict == platform::NoteVerdict::Free) return true;
    const std::string host = platform::utf8ToCp1250(found->host);
    const std::string since = LocalTime(found->since);
    const std::string user = platform::utf8ToCp1250(found->user);
    const std::string inUse = hu("Az FKT már fut ezen a meghajtón a(z) ") + host + hu(" gépen (") + since +
                              hu(" óta, felhasználó: ") + user;
    switch (verdict) {
        case platform::NoteVerdict::InUseElsewhere: {
            const std::string text =
                inUse + hu("). Egy meghajtót egyszerre csak egy gép használhat: lépjen ki "
                           "ott a programból, és indítsa el itt újra.");
            Say(text);
            platform.message(text);
            return false;
        }
        case platform::NoteVerdict::InUseHereOtherPath: {
            const std::string text = inUse + hu("), vagyis ezen a gépen, a meghajtó egy másik útvonalán át. "
                                                "Váltson át a futó programra, vagy lépjen ki belőle, és "
                                                "indítsa el itt újra.");
            Say(text);
            platform.message(text);
            return false;
        }
        default:
            break;
    }
    const auto renewed = std::time(nullptr) - lock.foundAge().count();
    const std::string question =
        hu("Ezen a meghajtón legutóbb a(z) ") + host + hu(" gépen futott az FKT (") + since +
        hu(" óta, felhasználó: ") + user + hu("), de ") + LocalTime(renewed) +
        hu(" óta nem jelentkezett. Ha az a gép leállt, vagy ott a program már nem fut, átveheti a "
           "meghajtót. Ha ott még fut, ne vegye át: a két gép összekeverné a vizsgálatokat.\n\nÁtveszi a "
           "meghajtót?");
    Say(question);
    if (!platform.question(question)) return false;
    // Another computer may have taken the drive while the question was open.
    const std::optional<platform::OwnerNote> now = lock.noteNow();
    if (now == found) return true;
    const std::string text = hu("Közben a(z) ") + platform::utf8ToCp1250(now ? now->host : "?") +
                             hu(" gépen elindították az FKT-t ezen a meghajtón; itt nem indul el.");
    Say(text);
    platform.message(text);
    return false;
}

namespace {

// Hands the message to the owner listening at address and waits until answerBy for its answer; nothing when
// nobody listens there (yet).
std::optional<HandOver> SendToOwner(const sockaddr_un& address, const QByteArray& message,
                                    const QDeadlineTimer& connectBy, const QDeadlineTimer& answerBy) {
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0) return std::nullopt;
    // A connection waits while the owner's queue of them is full, but not past connectBy.
    const qint64 wait = std::max<qint64>(1, connectBy.remainingTime());
    const timeval limit{static_cast<time_t>(wait / 1000), static_cast<suseconds_t>(wait % 1000 * 1000)};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int connected = 0;
    do connected = ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (connected != 0 && errno == EINTR);
    if (connected != 0) return std::nullopt;
    // Sent once, so that an owner that takes it late never gets it twice; an owner busy starting up answers
    // once its event loop runs.
    if (!SendAll(socket.fd(), message)) return HandOver::NoAnswer;
    QByteArray answer;
    while (answer.size() < kTaken.size() && !answerBy.hasExpired()) {
        pollfd ready{socket.fd(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<qint64>(0, answerBy.remainingTime())));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char chunk[8];
        const ssize_t n = ::recv(socket.fd(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(chunk, n);
    }
    return answer.left(kTaken.size()) == kTaken ? HandOver::Delivered : HandOver::NoAnswer;
}

}  // namespace

HandOver HandToOwner(const platform::Drive& drive, const std::vector<std::string>& commandLine,
                     std::chrono::milliseconds patience) {
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return std::max<qint64>(0, patience.count() - clock.elapsed()); };
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        QList<QByteArray> args;
        for (const std::string& a : commandLine) args.append(QByteArray::fromStdString(a));
        out << kMagic << args;
    }
    sockaddr_un address{};
    const bool named = SocketAddress(QFile::encodeName(OwnerSocketName(drive)).toStdString(), address);
    for (;;) {
        if (named) {
            const QDeadlineTimer connectBy(std::min<qint64>(left(), 1000));
            const QDeadlineTimer answerBy(std::max<qint64>(left(), 3000));
            if (const auto sent = SendToOwner(address, message, connectBy, answerBy)) return *sent;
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
    platform.message(NotResponding(drive));
}

void SayHandedOver() {
    if (::isatty(STDERR_FILENO) == 1)
        std::cerr << "Az FKT már fut ezen a meghajtón; a parancsot a futó program kapta meg.\n";
}

std::unique_ptr<DriveOwner> TakeDriveOrHandOver(ui::Platform& platform, const platform::Drive& drive,
                                                const std::vector<std::string>& commandLine, int& status) {
    status = 1;
    for (;;) {
        std::optional<platform::DriveLock> lock;
        try {
            lock = platform::DriveLock::tryAcquire(drive);
        } catch (const std::exception& e) {
            platform.message(hu("Az FKT nem tudja lefoglalni a meghajtóját.\n") + e.what());
            return nullptr;
        }
        if (lock) {
            if (!MayOwn(platform, *lock)) return nullptr;
            return std::make_unique<DriveOwner>(std::move(*lock), drive);
        }
        switch (HandToOwner(drive, commandLine)) {
            case HandOver::Delivered:
                SayHandedOver();
                status = 0;
                return nullptr;
            case HandOver::NoOwner:
                continue;  // the owner ended meanwhile: this program may own the drive
            case HandOver::NoAnswer:
                SayOwnerDoesNotAnswer(platform, drive);
                return nullptr;
        }
    }
}

}  // namespace fkt
