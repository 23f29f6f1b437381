#include "marking/similar_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "archive/archive_index.h"
#include "archive/archivum.h"
#include "marking/valaszok.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "shell/window_set.h"
#include "ui/guarded.h"
#include "ui/text.h"

namespace fkt {
namespace {

// Long enough that a lookup waits for a pause in typing, short enough to follow it at once.
constexpr int kPauseMs = 300;
constexpr int kShown = 5;
constexpr int kRowHeight = 20;

// "EVMV NE (KE)": the marks of the picture as the grid shows them, cell by cell.
std::string MarksText(const MarkRow& marks) {
    std::string out;
    for (const std::string& cell : marks) {
        if (cell.empty()) continue;
        if (!out.empty()) out += ' ';
        out += cell;
    }
    return out;
}

}  // namespace

SimilarAnswersPanel::SimilarAnswersPanel(WindowSet& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), pause_(new QTimer(this)) {
    setObjectName("Hasonlok");
    Label1 = new QLabel(ui::toQt(hu("Hasonló korábbi válaszok")), this);
    Label1->setObjectName("Label1");
    StringGrid1 = new QTableWidget(kShown, 3, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setAccessibleName(ui::toQt(hu("hasonló korábbi válaszok")));
    StringGrid1->setHorizontalHeaderLabels(
        {ui::toQt(hu("Kód")), ui::toQt(hu("Jelölés")), ui::toQt(hu("Válasz"))});
    StringGrid1->horizontalHeader()->setAccessibleName(ui::toQt(hu("oszlopok")));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setColumnWidth(0, 70);
    StringGrid1->setColumnWidth(1, 80);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the answer and the marks
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setWordWrap(false);
    // Heights that no font changes, so that the marking window is as tall on every desktop as its layout
    // line says.
    StringGrid1->horizontalHeader()->setFixedHeight(kRowHeight);
    StringGrid1->setFixedHeight((kShown + 1) * kRowHeight + 2 * StringGrid1->frameWidth());
    Label1->setFixedHeight(16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(Label1);
    layout->addWidget(StringGrid1);

    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, ui::guarded(ws.platform, [this] { Refresh(); }));
    // An edit of the answer, and the answer of another picture loaded.
    connect(ws.valasz->Memo1, &QPlainTextEdit::textChanged, this, &SimilarAnswersPanel::Schedule);
}

SimilarAnswersPanel::~SimilarAnswersPanel() = default;

void SimilarAnswersPanel::Schedule() {
    if (isVisibleTo(window()) && window()->isVisible()) pause_->start();
}

std::string SimilarAnswersPanel::CurrentAnswer() const {
    const std::string file = paths::AnswerFile(ws_.state.CurrentPicture);
    if (ws_.state.CurrentAnswerFile == file) return ui::fromQt(ws_.valasz->Memo1->toPlainText());
    try {
        return platform::joinLines(platform::readLines(ws_.drive, file));
    } catch (const platform::FileError&) {
        return {};  // nothing to look for
    }
}

void SimilarAnswersPanel::Refresh() {
    if (!index_) {
        index_ = std::make_unique<archive::SimilarAnswers>(archive::IndexHostPath(ws_.drive));
        ws_.Archivum->UpdateIndex();  // the first lookup of the run finds the index up to date soon after
    }
    shown_ = index_->Find(ws_.state.CurrentPicture, CurrentAnswer(), ws_.exam.personal().code, kShown);
    if (index_->damaged()) ws_.Archivum->IndexDamaged();
    for (int row = 0; row < kShown; ++row) {
        const archive::SimilarAnswer* a =
            std::size_t(row) < shown_.size() ? &shown_[std::size_t(row)] : nullptr;
        const QString answer = a ? ui::toQt(a->answer).replace("\r\n", " / ") : QString();
        const QString texts[3] = {a ? ui::toQt(a->code) : QString(),
                                  a ? ui::toQt(MarksText(a->marks)) : QString(), answer};
        for (int column = 0; column < 3; ++column) {
            QTableWidgetItem* item = StringGrid1->item(row, column);
            if (!item) StringGrid1->setItem(row, column, item = new QTableWidgetItem);
            if (item->text() != texts[column]) item->setText(texts[column]);
            item->setToolTip(column == 2 ? answer : QString());
        }
    }
}

}  // namespace fkt
