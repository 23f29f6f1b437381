#include "shell/current_exam.h"

#include <QPlainTextEdit>

#include "archive/archivum.h"
#include "marking/answer_set.h"
#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/eredmeny.h"
#include "shell/window_set.h"
#include "ui/guarded.h"
#include "ui/text.h"

namespace fkt {
namespace {

// While a command fills the windows from a file, a journal or afresh, the changes the fields report are
// its own and not the user's.
class Loading {
public:
    explicit Loading(WindowSet& ws) : state_(ws.state) { state_.loadingExamination = true; }
    ~Loading() { state_.loadingExamination = false; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    RunState& state_;
};

// The examination is as saved or read: no unsaved work, no journal.
void MarkUnmodified(WindowSet& ws) {
    ws.state.journal.clean(ws.drive, FormatJournal(CurrentRecord(ws)));
}

void Restore(WindowSet& ws, const JournalRecord& r) {
    Loading loading(ws);
    ws.state.personal = r.personal;
    ws.SzemAd->ShowPersonalData();
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) ws.state.marks.setCell(MarkColumn::OD + c, p, r.marks[p - 1][c]);
    ws.state.CurrentExamFile = r.personal.code.empty() ? "" : paths::ArchiveFolder + "\\" + r.personal.code;
    ws.Jeloles->RecomputeGcr();
    ui::runGuarded(ws.platform, [&] { GoToPicture(ws, r.picture); });  // a missing picture is only said
    if (r.answer) ws.valasz->Memo1->setPlainText(ui::linesToQt(platform::splitLines(*r.answer)));
}

// A journal that cannot be used is put aside, where it is kept but not offered again.
void SetAside(WindowSet& ws) {
    ui::runGuarded(ws.platform, [&] { SetJournalAside(ws.drive); });
    ws.platform.message(
        hu("A legutóbbi futás helyreállítási naplója sérült, nem állítható helyre. Félretéve: ") +
        JournalFiles[0] + DamagedJournalSuffix);
}

}  // namespace

JournalRecord CurrentRecord(const WindowSet& ws) {
    JournalRecord r;
    r.personal = ws.state.personal;
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) r.marks[p - 1][c] = ws.state.marks.cell(MarkColumn::OD + c, p);
    // The picture matters only with the answer typed on it, so that moving between pictures is no change.
    if (ws.valasz && ws.valasz->IsEdited()) {
        r.picture = ws.state.CurrentPicture;
        r.answer = platform::joinLines(ui::linesFromQt(ws.valasz->Memo1->toPlainText()));
    }
    return r;
}

void ExaminationChanged(WindowSet& ws) {
    if (ws.state.loadingExamination) return;
    ui::runGuarded(ws.platform,
                   [&] { ws.state.journal.changed(ws.drive, FormatJournal(CurrentRecord(ws))); });
}

bool AskToSaveChanges(WindowSet& ws) {
    if (!ws.state.journal.modified()) return true;
    switch (ws.platform.questionYesNoCancel(
        hu("Az aktuális vizsgálat változásai nincsenek elmentve. El akarja menteni őket?"))) {
        case ui::Answer::Yes:
            return SaveExamination(ws);
        case ui::Answer::No:
            return true;
        case ui::Answer::Cancel:
            break;
    }
    return false;
}

void OfferRecovery(WindowSet& ws) {
    std::optional<JournalSlot> newest;
    try {
        newest = ReadJournal(ws.drive);
    } catch (const std::exception& e) {
        ws.platform.message(e.what());
    }
    const bool present = JournalPresent(ws.drive);
    if (present && !newest) SetAside(ws);
    if (newest) {
        const std::optional<JournalRecord> record = ParseJournal(newest->record);
        if (!record) {
            SetAside(ws);
        } else if (ws.platform.question(
                       hu("Az FKT legutóbb nem szabályosan ért véget; egy el nem mentett vizsgálat maradt "
                          "meg (név: ") +
                       record->personal.name + hu(", kód: ") + record->personal.code +
                       hu(").\nHelyreállítja?"))) {
            Restore(ws, *record);
            ws.state.journal.restored(*newest);
            ExaminationChanged(ws);  // the journal then holds the state exactly as the windows show it
            return;
        }
    }
    ws.state.journal.start(FormatJournal(CurrentRecord(ws)), newest ? newest->sequence : 0);
    if (newest && JournalPresent(ws.drive)) MarkUnmodified(ws);  // "Nem": the journal goes
}

void NewExamination(WindowSet& ws) {
    if (!AskToSaveChanges(ws)) return;
    // The unsaved work is saved or given up: its journal goes before the answers it belongs with.
    ws.state.journal.clean(ws.drive, {});
    {
        Loading loading(ws);
        ReplaceAnswers(ws.drive, Answers{});
        PersonalData& p = ws.state.personal;
        p.name.clear();
        p.birthDate.clear();
        p.examDate.clear();
        p.examiner.clear();
        p.sex = Sex::Male;
        ws.SzemAd->ShowPersonalData();
        ClearMarks(ws.state.marks);
        ws.Jeloles->RefreshGrid();
        ws.Eredm->ClearMarkCopy();
        ws.valasz->ReloadAnswer();
        ws.state.CurrentExamFile = "noname.fkt";
    }
    MarkUnmodified(ws);
    ws.platform.runModal(*ws.SzemAd);
}

bool SaveExamination(WindowSet& ws) {
    std::string proposed = ws.state.CurrentExamFile;
    std::optional<std::string> path;
    for (;;) {
        ui::FileDialogOptions options{
            {}, hu("FKT vizsg. eredm.|*.fkt"), "fkt", proposed, paths::ArchiveFolder};
        path = ws.platform.saveFileDialog(options);
        if (!path) return false;
        if (!platform::fileExists(ws.drive, *path) ||
            ws.platform.question(hu("A(z) ") + *path + hu(" fájl már létezik.\nFelülírja?")))
            break;
        proposed = *path;  // "Nem": the dialog again, with the name just chosen
    }
    ws.state.CurrentExamFile = *path;
    ws.valasz->SavePendingEdit();
    WriteExaminationFile(ws.drive, *path, ws.state.personal, ws.state.marks);
    MarkUnmodified(ws);
    ExaminationSaved(ws, *path);
    return true;
}

void OpenExamination(WindowSet& ws) {
    if (!AskToSaveChanges(ws)) return;
    ui::FileDialogOptions options{{}, hu("FKT. vizsg. eredm.|*.fkt"), {}, {}, paths::ArchiveFolder};
    if (auto path = ws.platform.openFileDialog(options)) {
        ws.state.CurrentExamFile = *path;
        ReadExaminationFile(ws, *path);  // a failure ends the command here, before the recomputation
    }
    ws.Jeloles->RecomputeGcr();
}

void ReadExaminationFile(WindowSet& ws, std::string_view path) {
    const ExaminationFile file = LoadExaminationFile(ws.drive, path);
    ws.state.journal.clean(ws.drive, {});  // see NewExamination
    {
        Loading loading(ws);
        try {
            ApplyExaminationFile(ws.drive, path, file, ws.state.personal, ws.state.marks);
        } catch (...) {
            ws.valasz->ReloadAnswer();  // never save a stale text over the answer files
            throw;
        }
        ws.Jeloles->RefreshGrid();
        ws.valasz->ReloadAnswer();
        ws.SzemAd->ShowPersonalData();
    }
    MarkUnmodified(ws);
    if (!file.unusualPictures.empty()) ws.platform.message(UnusualMarksMessage(file.unusualPictures));
    ws.platform.runModal(*ws.SzemAd);
}

}  // namespace fkt
