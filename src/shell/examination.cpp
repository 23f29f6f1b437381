/*
 * Moves one examination between the windows, the examination file, the answer files and the crash
 * journal. A command that replaces the examination first settles unsaved work, then clears the
 * journal, swaps the answer set, fills the windows under a Loading guard, and only then marks the
 * new state unmodified. User changes take the other path: changed() gathers a record from the
 * members and the view and hands it to the journal. Saving compares file stamps, and digests where
 * the stamps agree, so that another program's save is not replaced unasked. offerRestore() has to
 * run before changes are journalled.
 */
#include "shell/examination.h"

#include <sodium.h>

#include <exception>

#include "marking/answer_set.h"
#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace fkt {

// While a command fills the windows from a file, a journal or afresh, the changes the fields report are its
// own and not the user's.
class Examination::Loading {
public:
    // The flag is a plain bool, not a counter, so guards must not be nested: the end of an inner
    // one would let the outer command's changes count as the user's. Being cleared in the
    // destructor, it is also reset when a command throws.
    explicit Loading(Examination& e) : e_(e) { e_.loading_ = true; }
    ~Loading() { e_.loading_ = false; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    Examination& e_;
};

Examination::Examination(const platform::Drive& drive, Dialogs& dialogs, ExaminationView& view)
    : drive_(drive), dialogs_(dialogs), view_(view) {
    try {
        RecoverAnswers(drive_);  // a switch of the answer set cut short, or its clean-up failed
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
}

void Examination::loadGcrKeys() {
    gcrKeys_ = ReadGcrKeys(drive_);
    countedKeys_ = CountKeys(gcrKeys_);
    // score() compares only marks and sex, not the keys, so figures scored with the former keys
    // have to be dropped here.
    scored_.reset();
}

// Compares what the scoring reads of the marks, not the grid itself, so an edit that leaves the
// counted marks equal reuses the last figures. The reference points into scored_: a later
// rescoring overwrites what it shows, and loadGcrKeys() ends it.
const ExaminationScore& Examination::score() const {
    const CountedMarks marks = CountMarks(marks_);
    if (!scored_ || scored_->marks != marks || scored_->sex != personal_.sex)
        scored_ = Scored{marks, personal_.sex, ScoreExamination(marks, countedKeys_, personal_.sex)};
    return scored_->score;
}

bool Examination::modified() const {
    return journal_.modified();
}

JournalRecord Examination::record() const {
    JournalRecord r;
    r.personal = personal_;
    // Pictures count from 1 and the record's rows from 0: picture 24 with c = 3 goes from column
    // OD + 3 into r.marks[23][3]. restore() uses the same mapping, so the two must change
    // together.
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) r.marks[p - 1][c] = marks_.cell(MarkColumn::OD + c, p);
    // The proposed name is no part of it: "rendben" sets it, and a restore proposes the code's name.
    r.picture = view_.currentPicture();
    r.answer = view_.pendingAnswer();
    return r;
}

void Examination::changed() {
    if (loading_) return;
    try {
        // record() reads the picture and the pending answer from the view, so it stays inside the
        // try: its failure is said like one of the journal.
        journal_.changed(drive_, record());
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
}

// Call it once the windows show the new state, since record() asks them for the picture and the
// pending answer.
void Examination::markUnmodified() {
    journal_.clean(drive_, record());
}

void Examination::reportCleanup(const std::optional<platform::FileError>& failure) {
    if (!failure) return;
    dialogs_.message(
        std::string(failure->what()) +
        hu("\nAz előző vizsgálat válaszainak eltávolítását a program a következő indításkor újra "
           "megpróbálja."));
}

bool Examination::askToSaveChanges(const std::string& opening) {
    if (!modified()) return true;
    const std::string question =
        opening.empty()
            ? hu("Az aktuális vizsgálat változásai nincsenek elmentve. El akarja menteni őket?")
            : hu("Megnyitás előtt: az aktuális vizsgálat változásai nincsenek elmentve. El akarja menteni "
                 "őket, mielőtt a(z) ") +
                  platform::ShownPath(opening) + hu(" megnyílik?");
    switch (dialogs_.questionYesNoCancel(question)) {
        case Answer::Yes:
            // False when the save dialog is cancelled, so the command that asked stops and the
            // unsaved work stays. An exception from the save passes through to that command's
            // caller.
            return save();
        case Answer::No:
            return true;
        case Answer::Cancel:
            break;
    }
    return false;
}

void Examination::startNew() {
    if (!askToSaveChanges()) return;
    // The unsaved work is saved or given up: its journal goes before the answers it belongs with.
    journal_.clean(drive_, {});
    std::optional<platform::FileError> cleanup;
    {
        Loading loading(*this);
        // Comes before the fields are cleared: if it throws, the personal data and the marks are
        // still the old ones.
        cleanup = ReplaceAnswers(drive_, Answers{});
        PersonalData& p = personal_;
        p.name.clear();
        p.birthDate.clear();
        p.examDate.clear();
        p.examiner.clear();
        p.sex = Sex::Male;
        view_.showPersonalData();
        ClearMarks(marks_);
        view_.showMarks();
        view_.showAnswer(view_.currentPicture(), std::nullopt);
        currentExamFile_ = "noname.fkt";
        // With no file on record, mayReplace() asks only the plain "already exists" question.
        onDisk_.reset();
    }
    markUnmodified();
    reportCleanup(cleanup);
    view_.editPersonalData();
}

bool Examination::save() {
    std::string proposed = currentExamFile_;
    std::optional<std::string> path;
    std::optional<platform::FileStamp> seen;
    for (;;) {
        path = dialogs_.saveFileDialog(
            {{}, hu("FKT vizsg. eredm.|*.fkt"), "fkt", proposed, paths::ArchiveFolder});
        if (!path) return false;
        proposed = *path;  // "Nem": the dialog again, with the name just chosen
        // Taken before the question, so that it describes the file the user agrees to replace;
        // writeOver() lets only that one be replaced. Empty when there is no such file, and then
        // nothing is asked.
        seen = platform::stampOf(drive_, *path);
        if (seen && !mayReplace(*path, seen)) continue;
        currentExamFile_ = *path;
        // The writer is given no answer text, so the edit must be in its AnswerFile before the
        // examination file is written. If this throws, nothing has been written to the chosen
        // path.
        view_.savePendingAnswer();
        if (writeOver(*path, seen)) break;  // "Nem" after another's save meanwhile: the dialog again
    }
    // Without this the next save to the same path would compare with the state before this one and
    // report the program's own write as another's.
    onDisk_ = onDiskNow(*path);
    markUnmodified();
    for (const auto& listener : saveListeners_) {
        // Caught one by one, so a listener that fails does not keep the later ones from running.
        try {
            listener(*path);
        } catch (const std::exception& e) {
            dialogs_.message(e.what());
        }
    }
    return true;
}

// Each "yes" allows one particular version to be replaced. If the file changes again between the
// new stamp and the write, the guard throws again and the question returns. Other failures to
// write are not caught here and leave save().
bool Examination::writeOver(const std::string& path, std::optional<platform::FileStamp> seen) {
    for (;;) {
        try {
            // Only what was asked about: another computer saving the same name meanwhile is asked about.
            WriteExaminationFile(drive_, path, personal_, marks_, platform::ReplaceOnly{seen});
            return true;
        } catch (const platform::TargetChanged&) {
            seen = platform::stampOf(drive_, path);
            if (!dialogs_.question(hu("A(z) ") + platform::ShownPath(path) +
                                   hu(" fájlt közben egy másik gép vagy program elmentette.\nFelülírja?")))
                return false;
        }
    }
}

Examination::OnDisk Examination::onDiskNow(std::string_view path) const {
    // The stamp is taken before the bytes are read, and stays empty when there is no file.
    OnDisk now{drive_.hostPath(path), platform::stampOf(drive_, path), std::nullopt};
    try {
        const std::string bytes = platform::readFile(drive_, path);
        std::string digest(crypto_generichash_BYTES, '\0');
        // An unkeyed hash: the null key and zero length say so. It serves only to tell whether the
        // bytes differ.
        crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
        now.digest = std::move(digest);
    } catch (const std::exception&) {
        // Unreadable now: the stamp alone tells
    }
    return now;
}

// The user is asked in either case; the comparison only picks the question. A differing stamp
// settles it without reading the file. With equal stamps the bytes are read and hashed again, and
// a digest missing on either side counts as no change.
bool Examination::mayReplace(const std::string& path, const std::optional<platform::FileStamp>& now) const {
    const auto changedSince = [&] {
        // The record speaks for one file only: after reading A, saving over B gets the plain
        // question, whatever happened to B.
        if (!onDisk_ || onDisk_->host != drive_.hostPath(path)) return false;
        if (onDisk_->stamp != now) return true;
        const OnDisk current = onDiskNow(path);
        return onDisk_->digest && current.digest && onDisk_->digest != current.digest;
    };
    const bool changedElsewhere = changedSince();
    if (changedElsewhere)
        return dialogs_.question(hu("A(z) ") + platform::ShownPath(path) +
                                 hu(" fájl megváltozott, mióta ez a vizsgálat beolvasta vagy elmentette: "
                                    "közben egy másik gép vagy program mentette el. Ha felülírja, az ott "
                                    "mentett adatok elvesznek.\nFelülírja?"));
    return dialogs_.question(hu("A(z) ") + platform::ShownPath(path) + hu(" fájl már létezik.\nFelülírja?"));
}

void Examination::afterSave(std::function<void(const std::string& path)> listener) {
    saveListeners_.push_back(std::move(listener));
}

void Examination::open() {
    if (!askToSaveChanges()) return;
    if (auto path =
            dialogs_.openFileDialog({{}, hu("FKT. vizsg. eredm.|*.fkt"), {}, {}, paths::ArchiveFolder})) {
        currentExamFile_ = *path;
        read(*path);  // a failure ends the command here, before the recomputation
    }
    view_.showResults();
}

void Examination::openPath(const std::string& path) {
    if (askToSaveChanges(path)) openChosen(path);
}

void Examination::openChosen(const std::string& path) {
    currentExamFile_ = path;
    read(path);
    view_.showResults();
}

void Examination::read(std::string_view path) {
    OnDisk onDisk = onDiskNow(path);  // before the reading: a change meanwhile is caught at the next save
    // Loaded whole before anything is replaced, so a file that fails here leaves the journal, the
    // marks and the answers as they were.
    const ExaminationFile file = LoadExaminationFile(drive_, path);
    journal_.clean(drive_, {});  // see startNew
    std::optional<platform::FileError> cleanup;
    {
        Loading loading(*this);
        try {
            cleanup = ApplyExaminationFile(drive_, path, file, personal_, marks_);
        } catch (...) {
            // The answer set stayed as it was; an edit of the examination given up is never saved over it.
            view_.showAnswer(view_.currentPicture(), std::nullopt);
            throw;
        }
        view_.showMarks();
        view_.showAnswer(view_.currentPicture(), std::nullopt);
        view_.showPersonalData();
    }
    // Kept only after the file was applied: a reading that failed leaves the record of the earlier
    // file in force.
    onDisk_ = std::move(onDisk);
    markUnmodified();
    reportCleanup(cleanup);
    if (const std::string said = OpeningMessage(file); !said.empty()) dialogs_.message(said);
    view_.editPersonalData();
}

void Examination::restore(const JournalRecord& r) {
    Loading loading(*this);
    personal_ = r.personal;
    view_.showPersonalData();
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) marks_.setCell(MarkColumn::OD + c, p, r.marks[p - 1][c]);
    // Code "X1" proposes the archive folder, a backslash and "X1"; an empty code proposes nothing,
    // not the bare folder.
    currentExamFile_ = r.personal.code.empty() ? "" : paths::ArchiveFolder + "\\" + r.personal.code;
    view_.showResults();
    // Still under the guard, so putting the pending text into the answer window is not reported as
    // the user's edit.
    view_.showAnswer(r.picture, r.answer);
}

void Examination::setJournalAside() {
    try {
        SetJournalAside(drive_);
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
    dialogs_.message(
        hu("A legutóbbi futás helyreállítási naplója sérült, nem állítható helyre. Félretéve: ") +
        JournalFiles[0] + DamagedJournalSuffix);
}

void Examination::offerRestore() {
    RemoveOldDamagedJournals(drive_, std::filesystem::file_time_type::clock::now());
    std::optional<JournalSlot> newest;
    try {
        newest = ReadJournal(drive_);
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
    const bool present = JournalPresent(drive_);
    // Journal files exist but none gave a usable slot, also when reading them threw.
    if (present && !newest) setJournalAside();
    if (newest) {
        const std::optional<JournalRecord> r = ParseJournal(newest->record);
        if (!r) {
            setJournalAside();
        } else if (dialogs_.question(hu("Az FKT legutóbb nem szabályosan ért véget; egy el nem mentett "
                                        "vizsgálat maradt meg (név: ") +
                                     r->personal.name + hu(", kód: ") + r->personal.code +
                                     hu(").\nHelyreállítja?"))) {
            restore(*r);
            journal_.restored(*newest);
            // Works only because restore() has returned and its guard is gone; under the guard
            // this call would do nothing.
            changed();  // the journal then holds the state exactly as the windows show it
            return;
        }
    }
    // Reached when there was no journal, when it was damaged, or on "Nem". The number of the slot
    // found is passed on, 0 when there was none: after slot 17 the journal is started with 17.
    journal_.start(record(), newest ? newest->sequence : 0);
    // Looked up again, because a journal that could not be parsed may have been set aside above,
    // and then there is nothing left to clear.
    if (newest && JournalPresent(drive_)) {  // "Nem": the journal goes
        try {
            markUnmodified();
        } catch (const std::exception& e) {
            dialogs_.message(e.what());
        }
    }
}

void Examination::close(bool keepUnsaved) {
    try {
        // Comes before the journal is closed, as the journal may hold the only other copy of this
        // text. A failure is said and the exit goes on.
        view_.savePendingAnswer();
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
    // A clean exit leaves nothing to restore, unless the save asked for did not happen (cancelled or
    // failed): then the next start offers the unsaved examination again.
    if (keepUnsaved && modified()) return;
    try {
        journal_.close(drive_);
    } catch (const std::exception& e) {
        dialogs_.message(e.what());
    }
}

}  // namespace fkt
