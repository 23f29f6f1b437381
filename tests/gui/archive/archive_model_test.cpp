#include "archive/archive_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/cp1250.h"

namespace fkt::archive {
namespace {

using Entries = std::vector<std::shared_ptr<const ArchiveEntry>>;

std::shared_ptr<const ArchiveEntry> Entry(const std::string& file, const std::string& name,
                                          const std::string& examDate) {
    auto e = std::make_shared<ArchiveEntry>();
    e->file = file;
    e->personal.code = CodeFromFileName(file);
    e->personal.name = hu(name);
    e->personal.examDate = hu(examDate);
    e->personal.examiner = hu(file.size() % 2 ? "dr. Fehér" : "Kovács Béla");
    DeriveSearchFields(*e);
    return e;
}

// A few hundred subjects with names that share their beginnings, some dates naming no day.
Entries Archive() {
    const char* names[] = {"Kovács Éva",   "Kovácsné Tóth Ágnes", "Kozma Ödön",   "Szűcs Éva",
                           "Szabó Lőrinc", "Tóth Ágnes",          "Győri Lőrinc", "Fehér Anna"};
    Entries out;
    for (int i = 0; i < 400; ++i) {
        const std::string date =
            i % 7 == 0 ? "tavaly"
                       : "2024.0" + std::to_string(1 + i % 9) + ".1" + std::to_string(i % 10) + ".";
        out.push_back(Entry("A" + std::to_string(1000 + i) + ".fkt", names[i % 8], date));
    }
    return out;
}

std::vector<std::string> Rows(const ArchiveModel& m) {
    std::vector<std::string> out;
    for (int r = 0; r < m.rowCount(); ++r) out.push_back(m.entry(r)->file);
    return out;
}

void WaitForRows(ArchiveModel& m) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.filtering(); }, 10000));
}

// However a search was reached (typing on, Backspace, a date range, at once or off the windows' thread),
// its rows are those a fresh search gives, with the same count of undated entries left out.
TEST(ArchiveModelTest, EveryKeystrokeShowsWhatAFreshSearchShows) {
    const Entries entries = Archive();
    const std::optional<CalendarDate> none;
    const ArchiveFilter steps[] = {
        {"k", none, none},
        {"ko", none, none},
        {"kov", none, none},
        {"kov ", none, none},
        {"kov e", none, none},
        {"kov ev", none, none},
        {"kov e", none, none},
        {"kov", none, none},
        {"ko", none, none},
        {"koz", none, none},
        {"k", none, none},
        {"", none, none},
        {"sz", none, none},
        {"szucs", none, none},
        {"s", none, none},
        {"a10", none, none},
        {"a10", CalendarDate{2024, 3, 1}, CalendarDate{2024, 5, 31}},
        {"a101", CalendarDate{2024, 3, 1}, CalendarDate{2024, 5, 31}},
        {"a10", CalendarDate{2024, 3, 1}, none},
        {"a10", none, none},
        {"zzz", none, none},
        {"zz", none, none},
        {"", none, none},
    };
    for (std::size_t backgroundFrom : {ArchiveModel::kBackgroundFrom, std::size_t(0)}) {
        ArchiveModel model(nullptr, backgroundFrom);
        model.setEntries(entries);
        QSignalSpy shown(&model, &ArchiveModel::searchShown);
        for (const ArchiveFilter& f : steps) {
            model.setFilter(f);
            WaitForRows(model);
            ArchiveModel fresh(nullptr);
            fresh.setEntries(entries);
            fresh.setFilter(f);
            EXPECT_EQ(Rows(model), Rows(fresh)) << f.text << " from " << backgroundFrom;
            EXPECT_EQ(model.undatedLeftOut(), fresh.undatedLeftOut()) << f.text;
        }
        EXPECT_EQ(std::size_t(shown.count()), std::size(steps));
    }
}

// A keystroke that comes before the last one's rows are ready makes them void: the table shows the newer.
TEST(ArchiveModelTest, ANewerKeystrokeMakesTheOlderBackgroundSearchVoid) {
    ArchiveModel model(nullptr, 0);
    model.setEntries(Archive());
    for (const char* typed : {"k", "ko", "kov", "kovacsne", "szabo"}) model.setFilter({typed, {}, {}});
    WaitForRows(model);
    QTest::qWait(50);  // any older result still under way would arrive now
    ASSERT_EQ(model.rowCount(), 50);
    for (int r = 0; r < model.rowCount(); ++r) EXPECT_EQ(model.entry(r)->personal.name, hu("Szabó Lőrinc"));
}

// A listing of the same entries repaints nothing; one that changes an entry in its row repaints that row.
TEST(ArchiveModelTest, AListingRepaintsOnlyWhatChanged) {
    Entries entries = Archive();
    ArchiveModel model(nullptr);
    model.setEntries(entries);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setEntries(entries);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 0);

    entries[17] = Entry(entries[17]->file, "Más Név", "2024.01.01.");
    model.setEntries(entries);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    const int row = model.rowOf(entries[17]->file);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), row);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), row);
    EXPECT_EQ(model.entry(row)->personal.name, hu("Más Név"));

    entries.push_back(Entry("UJ.fkt", "Új Elek", ""));
    model.setEntries(entries);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.total(), 401u);
}

}  // namespace
}  // namespace fkt::archive
