#pragma once
// The current examination as a whole: the personal data with the code and the sex, the marks, the GCR key
// and the figures scored from the marks (the GCR and the profile, always those of the current marks and
// sex), the proposed file name (CurrentExamFile), the answers in the WorkFolder, the modified flag and the
// crash journal, with the commands that start it afresh, save it, open and read it, and restore it after a
// crash. The windows show it through an ExaminationView and report each change the user makes with
// changed(); they never call one another to keep it consistent.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "platform/drive.h"
#include "platform/file_error.h"
#include "platform/replace_guard.h"
#include "results/scoring.h"
#include "shell/dialogs.h"
#include "shell/journal.h"

namespace fkt {

// What the examination needs of the windows that show it.
class ExaminationView {
public:
    virtual ~ExaminationView() = default;

    // The personal data and the sex as the examination now holds them go into the personal-data form.
    virtual void showPersonalData() = 0;
    // The marks as the examination now holds them are shown (the results sheet's copy of them is emptied).
    virtual void showMarks() = 0;
    // The GCR points, total and T-score as the examination now holds them are shown.
    virtual void showResults() = 0;
    // Makes picture the current one and shows its answer as its AnswerFile now holds it, or pending in its
    // place as an edit not yet saved. An edit the answer window held is dropped, never saved. A file that
    // cannot be read, or a picture that cannot be shown, is said, and nothing is thrown.
    virtual void showAnswer(int picture, const std::optional<std::string>& pending) = 0;
    // The picture being recorded or marked (1..24).
    virtual int currentPicture() const = 0;
    // The answer window's text (its lines joined with CR LF) while it holds an edit not yet in its
    // AnswerFile.
    virtual std::optional<std::string> pendingAnswer() const = 0;
    // Takes the pending answer into its AnswerFile. Throws FileError, and the edit stays pending.
    virtual void savePendingAnswer() = 0;
    // Runs the personal-data form modally, as a new examination and a reading end.
    virtual void editPersonalData() = 0;
};

class Examination {
public:
    // Finishes a switch of the answer set that a crash cut short (a failure is said, and the start goes on).
    // Journalling begins only with offerRestore().
    Examination(const platform::Drive& drive, Dialogs& dialogs, ExaminationView& view);
    Examination(const Examination&) = delete;
    Examination& operator=(const Examination&) = delete;

    // The code mirrors the code field; the sex is the flag fixed by "rendben".
    PersonalData& personal() { return personal_; }
    const PersonalData& personal() const { return personal_; }
    // The marking grid: columns 1..4 hold the marks; 0, 5 and 6 the picture numbers and the GCR.
    MarkingGrid& marks() { return marks_; }
    const MarkingGrid& marks() const { return marks_; }
    // Reads the GCR key, c:\kelmar\fkt\magyar.gcr, which stays fixed from then on; throws FileError. Until
    // then every key is empty.
    void loadGcrKeys();
    const GcrKeys& gcrKeys() const { return gcrKeys_; }
    // The figures of the current marks and sex against the key: the GCR points of each picture, their total
    // and T-score, and the profile with its T-scores. Scored afresh whenever what the scoring reads of the
    // marks, or the sex, differs from what the last figures were scored from, so they are never those of
    // an earlier state, however the marks were changed (a command, a window, a failure cut short).
    const ExaminationScore& score() const;
    const GcrFigures& gcr() const { return score().gcr.figures; }
    const ScoreProfile& profile() const { return score().profile; }

    // The name the save dialog proposes.
    const std::string& CurrentExamFile() const { return currentExamFile_; }
    void setCurrentExamFile(std::string path) { currentExamFile_ = std::move(path); }

    // Whether it holds changes not yet saved.
    bool modified() const;
    // Every change of the marks, the personal data, the answer being typed or the current picture calls
    // this: it sets the modified flag and writes the journal. A failure to write is said once, never
    // thrown. Changes a command makes while it fills the windows are not the user's and count for nothing.
    void changed();
    // The state as the journal keeps it.
    JournalRecord record() const;

    // "Új vizsgálat" and "_tannew": after askToSaveChanges, empties the personal data (but the code and the
    // schooling), the marks and the 24 answer files (as one set), proposes "noname.fkt", and opens the
    // personal-data form.
    void startNew();
    // "Mentés": the save dialog, which asks before it replaces an existing file (on "Nem" it opens again);
    // on confirmation the path becomes CurrentExamFile and the examination file is written there (with the
    // answer being typed), the examination counts as unmodified, and the afterSave listeners run. True when
    // the file was written.
    bool save();
    // "Megnyitás": after askToSaveChanges, the open dialog, and openChosen() of the path chosen. The GCR is
    // shown afresh whether the dialog was confirmed or cancelled, unless the reading failed.
    void open();
    // "Megnyitás" of a path chosen elsewhere (a file handed over by a later start): after askToSaveChanges,
    // openChosen.
    void openPath(const std::string& path);
    // The rest of "Megnyitás" once the path is chosen and the unsaved work was asked about (the archive
    // window asks first, to step aside before the personal-data form opens): the path becomes
    // CurrentExamFile, is read, and the GCR is shown afresh.
    void openChosen(const std::string& path);
    // "_tan": reads the file into the personal data, the marks and the answer files (as one set), brings
    // the answer window in step with them, names the pictures whose marks mark entry never writes, and
    // opens the personal-data form; CurrentExamFile and the GCR the windows show stay as they are. A file
    // that cannot be read or is incomplete changes nothing (FileError, DamagedExaminationFile).
    void read(std::string_view path);
    // When the examination holds unsaved work: asks whether to save it (Igen / Nem / Mégse). True when the
    // command that would replace it may go on: saved, or "Nem". "Mégse" and a cancelled save give false.
    // Before a file handed over opens, the question begins "Megnyitás előtt:" and names that file.
    bool askToSaveChanges(const std::string& opening = {});

    // Once the password is typed: a journal left by a run that did not end cleanly is offered back (Igen
    // restores it and sets the modified flag, Nem discards it; one that cannot be read is set aside and
    // said); from then on changes are journalled.
    void offerRestore();
    // The program ends: the answer being typed goes to its file, and the journal is removed, unless the
    // user asked to save and the examination was not saved (keepUnsaved): then the next start offers it
    // again. Failures are said.
    void close(bool keepUnsaved);

    // Runs after every save that wrote its file, with the path written. A listener that throws is said,
    // and the save stands.
    void afterSave(std::function<void(const std::string& path)> listener);

private:
    class Loading;
    // The examination is as saved or read: no unsaved work, no journal.
    void markUnmodified();
    void restore(const JournalRecord& r);
    void setJournalAside();
    // The old answer set could not be removed after the new one was put in place.
    void reportCleanup(const std::optional<platform::FileError>& failure);
    // Whether the file at path may be replaced, asked when it is there: another computer's save since this
    // one read or saved it is said in the question.
    bool mayReplace(const std::string& path, const std::optional<platform::FileStamp>& now) const;
    // Writes the file over what was seen there (nothing: a new file); when another program put something
    // else there meanwhile, asks again. False when the user does not replace it.
    bool writeOver(const std::string& path, std::optional<platform::FileStamp> seen);

    const platform::Drive& drive_;
    Dialogs& dialogs_;
    ExaminationView& view_;
    PersonalData personal_;
    MarkingGrid marks_;
    GcrKeys gcrKeys_;
    CountedKeys countedKeys_{};
    // The last figures and what they were scored from.
    struct Scored {
        CountedMarks marks;
        Sex sex;
        ExaminationScore score;
    };
    mutable std::optional<Scored> scored_;
    std::string currentExamFile_;
    // The file this examination was read from or last saved to, as it was then on disk: its stamp, and a
    // digest of its bytes for a change the stamp cannot show (a copy of the same size with the time kept, on
    // a file system of whole seconds whose inode numbers are the mount's own).
    struct OnDisk {
        std::filesystem::path host;
        std::optional<platform::FileStamp> stamp;
        std::optional<std::string> digest;
    };
    OnDisk onDiskNow(std::string_view path) const;
    std::optional<OnDisk> onDisk_;
    ExaminationJournal journal_;
    bool loading_ = false;  // a command is filling the windows: their changes are not the user's
    std::vector<std::function<void(const std::string&)>> saveListeners_;
};

}  // namespace fkt
