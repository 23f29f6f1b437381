#include "shell/current_exam.h"

#include "marking/exam_file.h"
#include "marking/jelol.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "personal/szem_ad.h"
#include "platform/cp1250.h"
#include "platform/text_file.h"
#include "results/eredmeny.h"
#include "shell/window_set.h"

namespace fkt {

void NewExamination(WindowSet& ws) {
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
    for (int n = 1; n <= kPictureCount; ++n) platform::writeFile(ws.drive, paths::AnswerFile(n), {});
    ws.valasz->ReloadAnswer();
    ws.state.CurrentExamFile = "noname.fkt";
    ws.platform.runModal(*ws.SzemAd);
}

void SaveExamination(WindowSet& ws) {
    ui::FileDialogOptions options{
        {}, hu("FKT vizsg. eredm.|*.fkt"), "fkt", ws.state.CurrentExamFile, paths::ArchiveFolder};
    auto path = ws.platform.saveFileDialog(options);
    if (!path) return;
    ws.state.CurrentExamFile = *path;
    ws.valasz->SavePendingEdit();
    WriteExaminationFile(ws.drive, *path, ws.state.personal, ws.state.marks);
}

void OpenExamination(WindowSet& ws) {
    ui::FileDialogOptions options{{}, hu("FKT. vizsg. eredm.|*.fkt"), {}, {}, paths::ArchiveFolder};
    if (auto path = ws.platform.openFileDialog(options)) {
        ws.state.CurrentExamFile = *path;
        ReadExaminationFile(ws, *path);  // a failure ends the command here, before the recomputation
    }
    ws.Jeloles->RecomputeGcr();
}

void ReadExaminationFile(WindowSet& ws, std::string_view path) {
    const ExaminationFile file = LoadExaminationFile(ws.drive, path);
    try {
        ApplyExaminationFile(ws.drive, path, file, ws.state.personal, ws.state.marks);
    } catch (...) {
        ws.valasz->ReloadAnswer();  // some answer files may be replaced: never save a stale text over them
        throw;
    }
    ws.Jeloles->RefreshGrid();
    ws.valasz->ReloadAnswer();
    ws.SzemAd->ShowPersonalData();
    ws.platform.runModal(*ws.SzemAd);
}

}  // namespace fkt
