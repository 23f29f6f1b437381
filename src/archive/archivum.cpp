/*
 * Runs the archive window: fields for the search and the order, a table fed by ArchiveModel and a
 * status line. An ArchiveIndexer, made on first need, hands over listings from its own thread; the
 * queued signal listingArrived carries them to ShowListing, which gives them to the model. Typing
 * goes through SearchChanged to the model and comes back as searchShown, at once or later. A model
 * reset loses the table's current row, so the handlers remember it by file name and SelectRow sets
 * it again.
 */
#include "archive/archivum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "archive/archive_index.h"
#include "archive/archive_model.h"
#include "archive/date_text.h"
#include "marking/jelol.h"
#include "marking/similar_panel.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "shell/window_set.h"
#include "ui/input_filter.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A queued signal stores its arguments until the receiver's thread takes them, for which Qt has to
// know their type.
Q_DECLARE_METATYPE(std::shared_ptr<const fkt::archive::ArchiveListing>)

namespace fkt {
namespace {

// How often the shown window reads the folder again for files other computers added, changed or removed.
constexpr int kRefreshMilliseconds = 3000;

// In the order of ArchiveColumn. The first is a lower limit that FitCodeColumn widens for long
// codes; the last column stretches to the table's edge.
constexpr int kColumnWidths[archive::kArchiveColumnCount] = {70, 170, 80, 105, 125, 45, 80, 50, 115};

QLabel* BuddyLabel(const char* caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(ui::toQt(hu(caption)), parent);
    // The letter after an & in the caption becomes a shortcut that moves the focus to the buddy.
    label->setBuddy(buddy);
    return label;
}

QLineEdit* DateField(const char* objectName, const char* accessibleName, QWidget* parent,
                     ui::Platform& platform) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(ui::toQt(hu(accessibleName)));
    field->setPlaceholderText(ui::toQt(hu("éééé.hh.nn.")));
    field->setMaximumWidth(110);
    ui::FilterInput(*field, platform);
    return field;
}

// A date bound as typed: empty for an empty field; a text that names no day is shown as such and bounds
// nothing.
std::optional<CalendarDate> DateBound(QLineEdit& field) {
    const std::string text = ui::fromQt(field.text().trimmed());
    const std::optional<CalendarDate> day = archive::ParseDateText(text);
    const bool wrong = !text.empty() && !day;
    field.setToolTip(wrong ? ui::toQt(hu("Nem értelmezhető dátum; például 2024.03.05.")) : QString());
    QPalette colours = field.palette();
    // The colour is set in both cases: a field once red would otherwise stay red after its date is
    // corrected.
    colours.setColor(QPalette::Text, wrong ? QColor(200, 0, 0) : QPalette().color(QPalette::Text));
    field.setPalette(colours);
    return day;
}

}  // namespace

// ws.Jeloles and its Similar panel have to exist before this form is built, because the
// constructor connects to them.
TArchivum::TArchivum(WindowSet& ws)
    : ui::Form(ws.platform, ws.owner(), "Archivum", hu("FKT archívum"),
               ui::FormStyle{ui::FormKind::StaysOnTop, {900, 480}, false, ui::TitleButtons::All}),
      ws_(ws),
      model_(new archive::ArchiveModel(this)),
      refresh_(new QTimer(this)) {
    qRegisterMetaType<std::shared_ptr<const archive::ArchiveListing>>();
    // The signal is emitted on the indexer's thread; queued, ShowListing runs on the windows'
    // thread, where widgets may be touched.
    connect(this, &TArchivum::listingArrived, this, &TArchivum::ShowListing, Qt::QueuedConnection);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setAccessibleName(ui::toQt(hu("keresés kód, név vagy vizsgálatvezető szerint")));
    Edit1->setPlaceholderText(ui::toQt(hu("kód, név vagy vizsgálatvezető, ékezetek nélkül is")));
    ui::FilterInput(*Edit1, platform());
    Edit2 = DateField("Edit2", "a vizsgálat ideje ettől", this, platform());
    Edit3 = DateField("Edit3", "a vizsgálat ideje eddig", this, platform());
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setAccessibleName(ui::toQt(hu("rendezés")));
    for (int c = 0; c < archive::kArchiveColumnCount; ++c)
        ComboBox1->addItem(ui::toQt(archive::ColumnHeader(archive::ArchiveColumn(c))));
    CheckBox1 = new QCheckBox(ui::toQt(hu("&csökkenő")), this);
    CheckBox1->setObjectName("CheckBox1");

    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setAccessibleName(ui::toQt(hu("az archívum vizsgálatai")));
    StringGrid1->setModel(model_);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setWordWrap(false);
    // This connects the header to the view and sorts at once, so the model has to be set before
    // it. From here on, a change of the sort indicator is what sorts the model.
    StringGrid1->setSortingEnabled(true);
    StringGrid1->horizontalHeader()->setAccessibleName(ui::toQt(hu("oszlopok")));
    StringGrid1->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < archive::kArchiveColumnCount; ++c) StringGrid1->setColumnWidth(c, kColumnWidths[c]);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights: a filtered model of thousands of rows is laid out without measuring a row.
    QHeaderView* rows = StringGrid1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    // A long status (a reason, a note) wraps instead of widening the window at each opening.
    Label1->setWordWrap(true);
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BitBtn1 = new QPushButton(ui::toQt(hu("&Megnyitás")), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(BuddyLabel("&Keresés:", Edit1, this), 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 7);
    fields->addWidget(BuddyLabel("A vizsgálat ideje &ettől:", Edit2, this), 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(BuddyLabel("ed&dig:", Edit3, this), 1, 2);
    fields->addWidget(Edit3, 1, 3);
    fields->addWidget(BuddyLabel("&Rendezés:", ComboBox1, this), 1, 4, Qt::AlignRight);
    fields->addWidget(ComboBox1, 1, 5);
    fields->addWidget(CheckBox1, 1, 6);
    fields->setColumnStretch(7, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(bottom);

    // Connected after the widgets are filled: the first item added to the box already changes its
    // current index and would call OrderChanged from a half-built form.
    on(Edit1, &QLineEdit::textChanged, [this] { SearchChanged(); });
    on(Edit2, &QLineEdit::textChanged, [this] { SearchChanged(); });
    on(Edit3, &QLineEdit::textChanged, [this] { SearchChanged(); });
    on(ComboBox1, &QComboBox::currentIndexChanged, [this] { OrderChanged(); });
    on(CheckBox1, &QCheckBox::toggled, [this] { OrderChanged(); });
    // Qt calls slots in the order they were connected, and setSortingEnabled connected the view's
    // own earlier. The model is therefore already sorted when its column and order are read here.
    on(StringGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, [this] {
        // A click on a column's header: the list and the box show the order it chose.
        const QSignalBlocker a(ComboBox1), b(CheckBox1);
        // With their signals blocked, the two do not call OrderChanged, which would set the
        // indicator once more.
        ComboBox1->setCurrentIndex(int(model_->sortColumn()));
        CheckBox1->setChecked(model_->sortOrder() == Qt::DescendingOrder);
    });
    on(StringGrid1, &QTableView::doubleClicked, [this] { BitBtn1Click(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    on(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, [this] { ShowCount(); });
    on(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    on(model_, &archive::ArchiveModel::searchShown, [this] {
        SelectRow(chosenFile_);
        ShowCount();
    });
    ui::PressedByReturn(*BitBtn1);
    ui::ClosedByEscape(*this);
    // The arrow keys in the search field move through the table, so that typing and choosing go together.
    Edit1->installEventFilter(this);
    // The similar answers follow the index.
    connect(this, &TArchivum::indexUpdated, ws.Jeloles->Similar, &SimilarAnswersPanel::Schedule);
    refresh_->setInterval(kRefreshMilliseconds);
    // Ticks while the window is open: showEvent starts the timer, and the form's hidden signal
    // stops it.
    on(refresh_, &QTimer::timeout, [this] { Indexer().Recheck(); });
    connect(this, &ui::Form::hidden, refresh_, &QTimer::stop);
    ShowCount();
}

TArchivum::~TArchivum() {
    indexer_.reset();  // first: its thread may still be handing a listing over
}

archive::ArchiveIndexer& TArchivum::Indexer() {
    // The first request makes the indexer, whether it comes from opening the window or from a
    // saved examination. A first UpdateIndexFile thus asks for a full update and then for its one
    // file.
    if (!indexer_) {
        indexer_ = std::make_unique<archive::ArchiveIndexer>(
            ws_.drive, archive::IndexHostPath(ws_.drive), ws_.exam.gcrKeys(),
            [this](std::shared_ptr<const archive::ArchiveListing> listing) {
                // This runs on the indexer's thread, so it only emits; reading or setting the
                // form's members here would race with the windows' thread.
                emit listingArrived(std::move(listing));
            });
        indexer_->UpdateAll();  // whatever else was asked for, the index is first made whole
    }
    return *indexer_;
}

void TArchivum::UpdateIndex() {
    Indexer().UpdateAll();
}

void TArchivum::UpdateIndexFile(std::string name) {
    // The name comes without its folder and in code page 1250, as ExaminationSaved passes it.
    Indexer().UpdateFile(std::move(name));
}

void TArchivum::IndexDamaged() {
    Indexer().Rebuild();
}

void TArchivum::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    // Spontaneous events come from the window system, as when a minimised window is restored; only
    // a show by the program refreshes the index and moves the focus.
    if (!e->spontaneous()) {
        ui::runGuarded(platform(), [this] { UpdateIndex(); });
        refresh_->start();
        Edit1->setFocus();
        // The former search is still in the field and in force; selected, it gives way to the
        // first letter typed.
        Edit1->selectAll();
    }
}

bool TArchivum::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Sent without modifiers, so Ctrl+Down moves like Down. Returning true keeps the key
            // from the field; other keys, such as Home and End, still move its cursor.
            QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(StringGrid1, &copy);
            return true;
        }
    }
    return ui::Form::eventFilter(watched, e);
}

void TArchivum::ShowListing(const std::shared_ptr<const archive::ArchiveListing>& listing) {
    toRead_ = listing->toRead;
    reading_ = listing->reading;
    error_ = listing->error;
    note_ = listing->note;
    // A failed update keeps the rows shown; otherwise the listing replaces them.
    if (listing->error.empty() || !listing->entries.empty()) {
        const archive::ArchiveEntry* current = model_->entry(StringGrid1->currentIndex().row());
        // Copied before setEntries, which may release the entry that current points to and may
        // reset the table.
        const std::string file = current ? current->file : std::string();
        model_->setEntries(listing->entries);
        FitCodeColumn(listing->entries);
        SelectRow(file);
    }
    ShowCount();
    // Listings that come while files are still to be read update this table alone; the similar
    // answers are told once nothing is left.
    if (listing->toRead == 0) emit indexUpdated();
}

void TArchivum::FitCodeColumn(const std::vector<std::shared_ptr<const archive::ArchiveEntry>>& entries) {
    // The codes with the most letters are the widest but for a few narrow letters: those are measured.
    constexpr std::size_t kMeasured = 32;
    const auto longer = [](const archive::ArchiveEntry* a, const archive::ArchiveEntry* b) {
        return a->personal.code.size() > b->personal.code.size();
    };
    std::vector<const archive::ArchiveEntry*> longest;
    for (const auto& e : entries) {
        longest.push_back(e.get());
        // At 129 candidates nth_element moves the 32 longest to the front and the rest are cut
        // off, so a cut comes once in 97 entries and no full sort is needed. At most 128 codes are
        // left to measure.
        if (longest.size() > 4 * kMeasured) {
            std::nth_element(longest.begin(), longest.begin() + kMeasured, longest.end(), longer);
            longest.resize(kMeasured);
        }
    }
    const QFontMetrics metrics(StringGrid1->font());
    constexpr int kPadding = 12;  // the cell's margins, as the style draws them
    // Starting from the default width each time lets the column narrow again when the long codes
    // are gone. The cell's text is measured, not the stored code, because CellText may change its
    // letters.
    int width = std::max(kColumnWidths[0], StringGrid1->horizontalHeader()->sectionSizeHint(0));
    for (const archive::ArchiveEntry* e : longest)
        width = std::max(
            width, metrics.horizontalAdvance(ui::toQt(archive::CellText(*e, archive::ArchiveColumn::Code))) +
                       kPadding);
    StringGrid1->setColumnWidth(int(archive::ArchiveColumn::Code), width);
}

void TArchivum::SearchChanged() {
    // The row chosen stays chosen when the search keeps it (searchShown, at once or from the background).
    if (const archive::ArchiveEntry* current = model_->entry(StringGrid1->currentIndex().row()))
        chosenFile_ = current->file;
    // DateBound also colours its field, so both dates are checked anew at each change of any of
    // the three fields.
    model_->setFilter({ui::fromQt(Edit1->text()), DateBound(*Edit2), DateBound(*Edit3)});
}

void TArchivum::OrderChanged() {
    const archive::ArchiveEntry* current = model_->entry(StringGrid1->currentIndex().row());
    // The sort resets the model and with it the current row, so the file's name is taken first and
    // looked up again afterwards.
    const std::string file = current ? current->file : std::string();
    const Qt::SortOrder order = CheckBox1->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder;
    StringGrid1->horizontalHeader()->setSortIndicator(ComboBox1->currentIndex(), order);  // sorts the model
    SelectRow(file);
}

void TArchivum::SelectRow(const std::string& file) {
    int row = file.empty() ? -1 : model_->rowOf(file);
    // When the file is not among the rows, the first row is chosen, so that Return has something
    // to open. An empty table is left without a choice.
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row < 0) return;
    const QModelIndex index = model_->index(row, 0);
    StringGrid1->setCurrentIndex(index);
    StringGrid1->scrollTo(index);
}

void TArchivum::ShowCount() {
    Label1->setText(ui::toQt(StatusText()));
}

std::string TArchivum::StatusText() const {
    // While a search runs in the background, the model still holds the rows of the one before, and
    // those are counted.
    const std::size_t shown = std::size_t(model_->rowCount()), total = model_->total();
    const std::string note = note_.empty() ? std::string() : "\n" + note_;
    // No count while nothing is known: "0 vizsgálat" would say that the archive is empty.
    if (total == 0 && !error_.empty()) return error_ + note;
    if (total == 0 && (reading_ || toRead_ > 0)) return hu("Az archívum betöltése…") + note;
    std::string text = std::to_string(total) + hu(" vizsgálat");
    // With 1200 entries of which 35 are shown, the line reads "1200 vizsgálatból 35 látható"; with
    // all shown, "1200 vizsgálat".
    if (shown != total)
        text = std::to_string(total) + hu(" vizsgálatból ") + std::to_string(shown) + hu(" látható");
    if (model_->undatedLeftOut() > 0)
        text += hu("; további ") + std::to_string(model_->undatedLeftOut()) +
                hu(" vizsgálat időpontja nem értelmezhető dátum, ezeket az időszak szűrése kihagyja");
    if (toRead_ > 0)
        text +=
            hu("; az archívum feldolgozása folyik, még ") + std::to_string(toRead_) + hu(" fájl van hátra");
    else if (reading_)
        text += hu("; az archívum betöltése…");
    // Added below the count, since after a failed update the rows of the earlier listing are still
    // shown.
    if (!error_.empty()) text += "\n" + error_;
    text += note;
    // The reader's message on the file chosen, which its cell shows only in part.
    if (const archive::ArchiveEntry* e = model_->entry(StringGrid1->currentIndex().row()); e && e->damaged())
        text += "\n" + hu("A(z) ") + e->file + hu(" sérült: ") + e->fault;
    return text;
}

void TArchivum::BitBtn1Click() {
    const archive::ArchiveEntry* e = model_->entry(StringGrid1->currentIndex().row());
    // A double click, the button and Return can come while the table is empty; then nothing
    // happens.
    if (!e) return;
    OpenArchivedExamination(ws_, archive::ArchivePath(e->file));
}

void ExaminationSaved(WindowSet& ws, std::string_view path) {
    const std::filesystem::path host = ws.drive.hostPath(path);
    // Only files directly in the archive folder are indexed: one saved elsewhere, or in a folder
    // below it, ends here. The paths are compared as text, element by element, without asking the
    // disk.
    if (host.parent_path() != ws.drive.hostPath(paths::ArchiveFolder)) return;
    ws.Archivum->UpdateIndexFile(platform::utf8ToCp1250(host.filename().string()));
}

void OpenArchivedExamination(WindowSet& ws, const std::string& path) {
    // Asked before anything changes: if the user declines, the window stays open with its row
    // chosen.
    if (!ws.exam.askToSaveChanges()) return;
    ws.Archivum->hide();  // out of the way of the personal-data form, which reading opens
    try {
        ws.exam.openChosen(path);
    } catch (...) {
        // Showing the window again also runs showEvent, which updates the index and restarts the
        // timer that hiding stopped. The exception goes on to the caller, who has to report it.
        ws.Archivum->show();  // the choice can be made again
        throw;
    }
}

}  // namespace fkt
