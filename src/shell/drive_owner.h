#pragma once
// One program per drive. The program that takes the drive's lock (platform::DriveLock) and finds no other
// running owner's note in it owns the drive, and listens on a local socket for the command lines of later
// starts on the same drive: each of them hands its command line over and ends, without touching the drive.
// A start on another computer (or through another mount of a shared folder) finds the owner's note and is
// refused, naming the computer.

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.h"
#include "platform/drive_lock.h"

class QSocketNotifier;

namespace fkt {

namespace ui {
class Platform;
}

// The socket: "fkt-" and 32 hexadecimal digits of the SHA-256 of the drive root's real path, in the user's
// runtime folder ($XDG_RUNTIME_DIR). Two spellings of one drive give one name; two drives, two.
QString OwnerSocketName(const platform::Drive& drive);

// How long a later start waits for an owner that is still starting up, or busy, to answer.
inline constexpr std::chrono::milliseconds kHandOverPatience{10000};
// How long after taking the drive a start looks whether another computer's note replaced its own.
inline constexpr std::chrono::milliseconds kClaimSettles{1500};

class DriveOwner : public QObject {
    Q_OBJECT
public:
    // Owns the drive whose lock this program holds: writes its note into the lock file (renewed while it
    // runs) and makes the socket.
    DriveOwner(platform::DriveLock lock, const platform::Drive& drive);
    // Takes the drive when it is free: its lock held by no other program, and no other running owner's note
    // in it. Nothing otherwise. Throws FileError when the lock file can be neither opened nor made.
    static std::unique_ptr<DriveOwner> take(const platform::Drive& drive);
    ~DriveOwner() override;

    // From now on, command lines handed over are given by handedOver, each from the event loop (a command
    // may run dialogs, which must not run inside the socket's handler); those that came before follow at
    // once.
    void serve();

    // Whether later starts can reach this program (the socket could be made).
    bool listening() const { return listener_ >= 0; }

    // Two computers that start at one moment both find no note and both write theirs; the later one stays
    // in the file. A moment after the start, the program whose note was written over says so and ends, before
    // anything of the examination can have happened.
    void endIfTakenMeanwhile(ui::Platform& platform);

signals:
    void handedOver(const std::vector<std::string>& commandLine);

private:
    void accept();
    void deliver(std::vector<std::string> commandLine);

    platform::DriveLock lock_;
    std::string path_;   // the socket's file, removed again at the end
    int listener_ = -1;  // the listening socket, when it could be made
    QSocketNotifier* incoming_ = nullptr;
    std::vector<std::vector<std::string>> waiting_;
    bool serving_ = false;
};

// Whether this program may own the drive whose lock it holds, after the note it found there: nothing to say
// when it is free; refused with a message naming the computer that runs FKT on it; a note of a computer that
// seems to have died is taken over when the user says so.
bool MayOwn(ui::Platform& platform, const platform::DriveLock& lock);

// A later start's part: hands the command line to the drive's owner. Delivered once the owner took it;
// waits up to patience for an owner that is still starting up, and says NoAnswer after that; NoOwner as soon
// as the drive has no owner any more (it may be taken then). The command line is sent at most once.
enum class HandOver { Delivered, NoOwner, NoAnswer };
HandOver HandToOwner(const platform::Drive& drive, const std::vector<std::string>& commandLine,
                     std::chrono::milliseconds patience = kHandOverPatience);

// A later start's quick way, before it makes anything of its own (no application object, no connection to
// the desktop): when another program holds the drive, the command line goes to it. Nothing when the drive
// has no owner (or no installation tree yet).
std::optional<HandOver> HandOverIfOwned(const platform::Drive& drive,
                                        const std::vector<std::string>& commandLine);

// The owner took nothing: says so.
void SayOwnerDoesNotAnswer(ui::Platform& platform, const platform::Drive& drive);
// A later start whose command line the owner took: says so on the terminal, when it was started from one.
void SayHandedOver();

// At start: the drive's owner, when this program becomes it. Otherwise the command line went to the owner
// (status 0) or the owner did not answer, or the lock could not be taken, and the user was told why (status
// 1); nothing is returned then.
std::unique_ptr<DriveOwner> TakeDriveOrHandOver(ui::Platform& platform, const platform::Drive& drive,
                                                const std::vector<std::string>& commandLine, int& status);

}  // namespace fkt
