/*
 * Turns a listing of entries, a sort column and a search into the rows a Qt table view shows.
 * SetAll sorts the listing into an immutable snapshot, and rows elsewhere are numbers into it, so
 * a caller of SetAll has to refill shown_ as well. A search narrows in two stages: Words finds the
 * rows that hold the typed words, which Keep stores for later keystrokes, and Dates cuts them to
 * the date range. Large searches do both on a std::async thread that reads shared snapshots and
 * posts its result back; the members themselves change on the model's thread.
 */
#include "archive/archive_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "archive/date_text.h"
#include "ui/text.h"

namespace fkt::archive {
namespace {

// How many entries a search looks at between two checks whether a newer keystroke made it void.
constexpr std::size_t kCancelCheckEvery = 1024;
// The most texts whose rows are kept (the shorter texts of the one typed).
constexpr std::size_t kTextsKept = 64;

bool HasWords(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

// allRows_ points into the snapshot of all_, so all_ has to stay declared before it: members are
// initialised in the order of declaration.
ArchiveModel::ArchiveModel(QObject* parent, std::size_t backgroundFrom)
    : QAbstractTableModel(parent),
      all_(std::make_shared<const Snapshot>()),
      allRows_(all_, &all_->all),
      backgroundFrom_(backgroundFrom) {}

ArchiveModel::~ArchiveModel() {
    CancelJob();  // the search's thread reaches this model: it ends first
}

int ArchiveModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

int ArchiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kArchiveColumnCount;
}

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
    // An index without a row (-1) or past the rows gets nullptr here, and so an empty value.
    const ArchiveEntry* e = entry(index.row());
    if (!e) return {};
    const auto column = ArchiveColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return ui::toQt(CellText(*e, column));
        case Qt::ToolTipRole:
            if (e->damaged()) return ui::toQt(e->fault);
            return {};
        case Qt::ForegroundRole:
            if (e->damaged()) return QBrush(QColor(180, 0, 0));
            return {};
        case Qt::TextAlignmentRole:
            if (column == ArchiveColumn::Marked || column == ArchiveColumn::GcrT)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
    }
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kArchiveColumnCount)
        return {};
    return ui::toQt(ColumnHeader(ArchiveColumn(section)));
}

void ArchiveModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kArchiveColumnCount) return;
    CancelJob();
    column_ = ArchiveColumn(column);
    order_ = order;
    // SetAll renumbers the rows and drops the kept searches, so FilterNow starts from all entries,
    // at once even for a large listing. It also completes a search CancelJob has just stopped, as
    // filter_ already holds it.
    SetAll(listed_);
    Shown shown = FilterNow();
    beginResetModel();
    shown_ = std::move(shown.rows);
    undatedLeftOut_ = shown.undatedLeftOut;
    endResetModel();
}

void ArchiveModel::setEntries(std::vector<std::shared_ptr<const ArchiveEntry>> entries) {
    if (entries == listed_) return;  // the same entries (pointers): nothing to repaint
    CancelJob();
    // shown_ still holds numbers of this former snapshot, which has to outlive SetAll for the
    // comparison below.
    const std::shared_ptr<const Snapshot> before = all_;
    listed_ = std::move(entries);
    SetAll(listed_);
    Shown next = FilterNow();
    const auto now = [this](std::uint32_t row) { return all_->entries[row].get(); };
    const auto then = [&before](std::uint32_t row) { return before->entries[row].get(); };
    // The same files in the same rows: only the rows whose entry changed are repainted.
    const bool sameRows =
        next.rows.size() == shown_.size() &&
        std::equal(next.rows.begin(), next.rows.end(), shown_.begin(),
                   [&](std::uint32_t a, std::uint32_t b) { return now(a)->file == then(b)->file; });
    if (!sameRows) {
        beginResetModel();
        shown_ = std::move(next.rows);
        undatedLeftOut_ = next.undatedLeftOut;
        endResetModel();
        return;
    }
    // One range spans the first to the last changed row: with changes in rows 3 and 7, rows 3 to 7
    // are repainted.
    int first = -1, last = -1;
    for (std::size_t r = 0; r < shown_.size(); ++r) {
        if (now(next.rows[r]) == then(shown_[r])) continue;
        if (first < 0) first = int(r);
        last = int(r);
    }
    // Taken over even when no shown entry changed: a new entry that the search hides may stand
    // before them and shift their numbers, say from 4, 5 to 5, 6.
    shown_ = std::move(next.rows);
    undatedLeftOut_ = next.undatedLeftOut;
    if (first >= 0) emit dataChanged(index(first, 0), index(last, kArchiveColumnCount - 1));
}

void ArchiveModel::setFilter(const ArchiveFilter& filter) {
    CancelJob();  // a newer keystroke makes the older search void
    filter_ = filter;
    const Base base = BaseOf(filter.text);
    // A changed date with a kept text ends up here and costs one pass over its rows. found_ is
    // left as it is: after Backspace from "kov" to "ko", the rows of "kov" still serve a v typed
    // again.
    if (base.exact) {
        Show(Dates(*all_, filter, *base.rows));
        return;
    }
    if (base.rows->size() < backgroundFrom_) {
        const std::atomic<bool> never = false;
        std::shared_ptr<const Rows> words = Words(*all_, filter, *base.rows, never);
        Show(Dates(*all_, filter, *words));
        Keep(filter.text, std::move(words));
        return;
    }
    // Off the windows' thread. What it reads stays alive with it: the rows it starts from and the entries
    // they point to, whatever listing comes meanwhile.
    const unsigned generation = generation_;
    // Each search gets a flag of its own, shared with its thread; CancelJob has already waited for
    // the former one, so no two searches run at a time.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    job_ = std::async(std::launch::async,
                      [this, filter, generation, from = base.rows, all = all_, cancel = cancel_] {
                          std::shared_ptr<const Rows> words = Words(*all, filter, *from, *cancel);
                          // A cancelled Words returns a partial list, which must be neither shown
                          // nor kept.
                          if (*cancel) return;
                          auto shown = std::make_shared<Shown>(Dates(*all, filter, *words));
                          QMetaObject::invokeMethod(
                              this,
                              [this, generation, words, shown, text = filter.text] {
                                  if (generation != generation_) return;  // a newer keystroke came meanwhile
                                  // Posting this call was the thread's last step, so the wait is
                                  // short. job_ is emptied before Show, so that filtering() is
                                  // already false when searchShown goes out.
                                  job_.wait();
                                  job_ = {};
                                  cancel_.reset();
                                  Show(std::move(*shown));
                                  Keep(text, words);
                              },
                              Qt::QueuedConnection);
                      });
}

const ArchiveEntry* ArchiveModel::entry(int row) const {
    return row >= 0 && std::size_t(row) < shown_.size() ? all_->entries[shown_[std::size_t(row)]].get()
                                                        : nullptr;
}

int ArchiveModel::rowOf(const std::string& file) const {
    for (std::size_t r = 0; r < shown_.size(); ++r)
        if (all_->entries[shown_[r]]->file == file) return int(r);
    return -1;
}

void ArchiveModel::SetAll(Entries entries) {
    const ArchiveColumn column = column_;
    const bool descending = order_ == Qt::DescendingOrder;
    std::sort(entries.begin(), entries.end(), [column, descending](const auto& a, const auto& b) {
        // Descending swaps the two entries instead of negating the result: negated, an entry would
        // stand before itself, which std::sort does not allow.
        return descending ? Before(*b, *a, column) : Before(*a, *b, column);
    });
    // Texts "ab" and "cde" are stored as ab, NUL, cde, NUL, with starts {0, 3, 7} and all {0, 1}.
    // The length of text 1 is then 7 - 3 - 1 = 3, the last 1 being its NUL.
    auto all = std::make_shared<Snapshot>();
    std::size_t size = 0;
    for (const auto& e : entries) size += e->searchText.size() + 1;
    all->texts.reserve(size);
    all->starts.reserve(entries.size() + 1);
    all->days.reserve(entries.size());
    all->all.reserve(entries.size());
    for (const auto& e : entries) {
        all->all.push_back(std::uint32_t(all->starts.size()));
        all->starts.push_back(all->texts.size());
        all->texts += e->searchText;
        all->texts += '\0';
        all->days.push_back(e->examDay ? DayNumber(*e->examDay) : 0);
    }
    all->starts.push_back(all->texts.size());
    all->entries = std::move(entries);
    all_ = std::move(all);
    // Points at the list of all rows but shares ownership of the whole snapshot. Words knows by
    // this very address that it is to search every entry.
    allRows_ = std::shared_ptr<const Rows>(all_, &all_->all);
    found_.clear();  // kept in the former order
}

ArchiveModel::Base ArchiveModel::BaseOf(const std::string& text) const {
    // Without words every entry passes.
    if (!HasWords(text)) return {allRows_, true};
    const Found* best = nullptr;
    // Texts are compared as typed, before folding: "Ko" does not find the rows kept for "ko".
    for (const Found& f : found_)
        if (text.starts_with(f.text) && (!best || f.text.size() > best->text.size())) best = &f;
    if (!best) return {allRows_, false};
    return {best->rows, best->text == text};
}

std::shared_ptr<const ArchiveModel::Rows> ArchiveModel::Words(const Snapshot& all,
                                                              const ArchiveFilter& filter, const Rows& base,
                                                              const std::atomic<bool>& cancel) {
    // Built without the dates, so that the rows kept for a text hold for whatever range is set
    // later.
    const ArchiveSearch search({filter.text, std::nullopt, std::nullopt});
    auto rows = std::make_shared<Rows>();
    const std::string_view texts = all.texts;
    const auto text = [&](std::uint32_t row) {
        return texts.substr(all.starts[row], all.starts[row + 1] - all.starts[row] - 1);
    };
    if (&base == &all.all && !search.words().empty()) {
        // Every entry: the first word is looked for through all the texts at once, and only the entries
        // that hold it are looked at.
        const std::string& first = search.words().front();
        // With starts {0, 3, 7}, a hit at 4 has its upper_bound at index 2, which makes it row 1.
        // The next look begins at starts[2] = 7, behind this entry, so a row is listed once
        // however often it holds the word.
        for (std::size_t at = texts.find(first); at != std::string_view::npos;) {
            if (cancel) break;
            const auto row = std::uint32_t(std::upper_bound(all.starts.begin(), all.starts.end(), at) -
                                           all.starts.begin() - 1);
            if (search.MatchesWords(text(row))) rows->push_back(row);
            at = texts.find(first, all.starts[row + 1]);
        }
        return rows;
    }
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (i % kCancelCheckEvery == 0 && cancel) break;
        if (search.MatchesWords(text(base[i]))) rows->push_back(base[i]);
    }
    return rows;
}

ArchiveModel::Shown ArchiveModel::Dates(const Snapshot& all, const ArchiveFilter& filter, const Rows& words) {
    const ArchiveSearch range({{}, filter.from, filter.to});
    if (!range.hasDateRange()) return {words, 0};
    Shown shown;
    // Dated rows outside the range just drop out, those without a day are counted: days 0, 90 and
    // 120 with a range from 100 leave the third row and an undatedLeftOut of 1.
    for (std::uint32_t row : words) {
        const int day = all.days[row];
        if (range.InRange(day))
            shown.rows.push_back(row);
        else if (day == 0)
            ++shown.undatedLeftOut;
    }
    return shown;
}

ArchiveModel::Shown ArchiveModel::FilterNow() {
    const Base base = BaseOf(filter_.text);
    if (base.exact) return Dates(*all_, filter_, *base.rows);
    const std::atomic<bool> never = false;
    std::shared_ptr<const Rows> words = Words(*all_, filter_, *base.rows, never);
    Shown shown = Dates(*all_, filter_, *words);
    Keep(filter_.text, std::move(words));
    return shown;
}

// With "k", "ko" and "kov" kept, keeping "kor" drops "kov" and leaves the other two. An equal text
// is dropped too, so that a text is held once.
void ArchiveModel::Keep(std::string text, std::shared_ptr<const Rows> rows) {
    // Only the shorter texts of the one typed can serve again (Backspace, or a letter typed anew).
    std::erase_if(found_, [&text](const Found& f) { return !text.starts_with(f.text) || f.text == text; });
    if (found_.size() >= kTextsKept) found_.erase(found_.begin());
    found_.push_back({std::move(text), std::move(rows)});
}

void ArchiveModel::Show(Shown shown) {
    // A reset costs the view its selection, so the same rows are not set again. searchShown goes
    // out either way, because the form restores its choice and its status line on it.
    if (shown.rows != shown_ || shown.undatedLeftOut != undatedLeftOut_) {
        beginResetModel();
        shown_ = std::move(shown.rows);
        undatedLeftOut_ = shown.undatedLeftOut;
        endResetModel();
    }
    emit searchShown();
}

void ArchiveModel::CancelJob() {
    // A finished job may already have posted its result, which neither the flag nor the wait can
    // call back. The changed number makes that call return before it touches job_ or shows rows of
    // a former snapshot.
    ++generation_;
    if (!job_.valid()) return;
    *cancel_ = true;
    job_.wait();
    job_ = {};
    cancel_.reset();
}

}  // namespace fkt::archive
