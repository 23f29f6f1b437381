#include "shell/password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

#include "platform/file_error.h"
#include "platform/text_file.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

const std::string kPrefix = "kelmar standard 2.0 ";  // columns 1..20

TEST(ProgramPassword, PlainRecordOfOlderStores) {
    auto p = ProgramPassword::FromLine(kPrefix + "6123456 rest");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->IsPlain());
    EXPECT_TRUE(p->Matches("123456"));
    EXPECT_FALSE(p->Matches("1234567"));
    EXPECT_FALSE(p->Matches("12345"));
    EXPECT_FALSE(p->Matches(""));
    EXPECT_TRUE(p->CouldBe("abcdef"));  // plain records compare any text of their length
}

TEST(ProgramPassword, UnreadableRecords) {
    const char* lines[] = {
        "",
        "short",
        "kelmar standard 2.0",          // 19 columns: no column 21
        "kelmar standard 2.0 ",         // column 21 missing
        "kelmar standard 2.0 912345",   // plain record shorter than its count
        "kelmar standard 2.0 0",        // a zero-length password would unlock an empty field
        "kelmar standard 2.0 x123456",  // neither form
        "kelmar standard 2.0 $argon2id$v=19$m=4194304,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA",  // 4 GiB:
                                                                                               // absurd
        "kelmar standard 2.0 $argon2id$v=19$m=19456,t=100000,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA",
        "kelmar standard 2.0 $argon2id$v=19$m=19456,t=2,p=4$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA",
        "kelmar standard 2.0 $argon2i$v=19$m=19456,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA",
    };
    for (const char* line : lines) EXPECT_FALSE(ProgramPassword::FromLine(line)) << line;
}

TEST(ProgramPassword, HashedRecordMatchesOnlyItsPassword) {
    ProgramPassword fresh = ProgramPassword::Hash("007001");
    const std::string line = ReplacePasswordRecord(kPrefix + "6123456 tail", fresh.Record());
    EXPECT_EQ(line.substr(0, 20), kPrefix);
    EXPECT_EQ(line[20], '$');
    EXPECT_EQ(line.find("007001"), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 5), " tail");

    auto p = ProgramPassword::FromLine(line);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->IsPlain());
    EXPECT_TRUE(p->Matches("007001"));
    EXPECT_FALSE(p->Matches("7001"));
    EXPECT_FALSE(p->Matches("0070011"));
    EXPECT_FALSE(p->Matches("123456"));
    EXPECT_FALSE(p->CouldBe("00700"));  // too short to be any password: no hash is computed
    EXPECT_FALSE(p->CouldBe("00700a"));

    // Replacing a hashed record keeps what follows it.
    const std::string again = ReplacePasswordRecord(line, ProgramPassword::Hash("123456789").Record());
    EXPECT_EQ(again.substr(again.size() - 5), " tail");
    EXPECT_TRUE(ProgramPassword::FromLine(again)->Matches("123456789"));
}

// Whatever followed the old record in line 20, the new password unlocks at the next start; what followed a
// plain record is still there.
TEST(ProgramPassword, NewRecordReadsBackWhateverFollowedTheOldOne) {
    static const std::string record = ProgramPassword::Hash("0123456").Record();
    // The lock is its hashed record alone, so a record that reads back equal is the same lock: one real
    // verification of a written line proves it unlocks.
    const auto written = ProgramPassword::FromLine(ReplacePasswordRecord(kPrefix + "6123456abc", record));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->Matches("0123456"));
    EXPECT_FALSE(written->Matches("0123457"));

    const char* oldRecords[] = {"6123456", "0", "",
                                "$argon2id$v=19$m=19456,t=2,p=1$AAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA"};
    const char* tails[] = {"", "abc", "0", "Z", "$", "=", ",", "+", "/", ".", "-", " rest", ";x", "\xF5"};
    for (const char* oldRecord : oldRecords)
        for (const char* tail : tails) {
            const std::string old = kPrefix + oldRecord + tail;
            const std::string line = ReplacePasswordRecord(old, record);
            auto p = ProgramPassword::FromLine(line);
            ASSERT_TRUE(p) << old;
            EXPECT_FALSE(p->IsPlain()) << old;
            EXPECT_EQ(p->Record(), record) << old;
            if (oldRecord[0] == '6') {
                EXPECT_EQ(line.substr(line.size() - std::strlen(tail)), tail) << old;
            }
        }
}

// Records of the hashed form the lock must refuse: libsodium cannot verify them, or they cost more than four
// times a record the program writes.
TEST(ProgramPassword, RefusesRecordsThatCannotBeVerifiedOrCostTooMuch) {
    const std::string salt = "6N9id8xNlY220VYbRT9L1A", hash = "T4L7ba+Da7nK/801nmu2qk4/iePY6f71awy8P9JU/dw";
    const std::string good = "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$" + hash;
    ASSERT_TRUE(ProgramPassword::FromLine(kPrefix + good));
    const std::string refused[] = {
        "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$aGFzaA",                       // a 4-byte hash
        "$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$" + hash,                            // a 4-byte salt
        "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$" + hash + "=",                // padding
        "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$" + hash + "AA",               // length 1 modulo 4
        "$argon2id$v=19$m=19456,t=2,p=1$" + salt + "$" + hash.substr(0, 42) + "x",  // bits after the end
        "$argon2id$v=19$m=19456,t=2,p=1$$" + hash,                                  // no salt
        "$argon2id$v=19$m=019456,t=2,p=1$" + salt + "$" + hash,                     // a leading zero
        "$argon2id$v=19$t=2,m=19456,p=1$" + salt + "$" + hash,                      // another order
        "$argon2id$v=16$m=19456,t=2,p=1$" + salt + "$" + hash,                      // another version
        "$argon2id$m=19456,t=2,p=1$" + salt + "$" + hash,                           // no version
        "$argon2id$v=19$m=7,t=2,p=1$" + salt + "$" + hash,                     // below Argon2's least memory
        "$argon2id$v=19$m=19456,t=0,p=1$" + salt + "$" + hash,                 // no pass
        "$argon2id$v=19$m=77825,t=1,p=1$" + salt + "$" + hash,                 // over four times the memory
        "$argon2id$v=19$m=19456,t=9,p=1$" + salt + "$" + hash,                 // over four times the work
        "$argon2id$v=19$m=8,t=19457,p=1$" + salt + "$" + hash,                 // the same with little memory
        "$argon2id$v=19$m=18446744073709551617,t=1,p=1$" + salt + "$" + hash,  // past 64 bits
    };
    for (const std::string& r : refused) EXPECT_FALSE(ProgramPassword::FromLine(kPrefix + r)) << r;
}

// The dearest records the lock accepts are real records that verify their password.
TEST(ProgramPassword, AcceptsAndVerifiesRecordsUpToTheCeiling) {
    ASSERT_GE(sodium_init(), 0);
    struct Cost {
        unsigned long long passes;
        std::size_t kib;
    } corners[] = {{4, 38912}, {8, 19456}, {19456, 8}};
    for (const Cost& c : corners) {
        char out[crypto_pwhash_argon2id_STRBYTES];
        ASSERT_EQ(crypto_pwhash_argon2id_str(out, "4711000", 7, c.passes, c.kib * 1024), 0);
        auto p = ProgramPassword::FromLine(kPrefix + out);
        ASSERT_TRUE(p) << out;
        EXPECT_TRUE(p->Matches("4711000")) << out;
        EXPECT_FALSE(p->Matches("4711001")) << out;
    }
}

TEST(ProgramPassword, NewPasswordRules) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"12345", false},  {"123456", true}, {"123456789", true}, {"1234567890", false},
                 {"12345a", false}, {"000000", true}, {"", false},         {"12 456", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidPassword(c.text), c.valid) << c.text;
}

TEST(ProgramPassword, StoreKeepsEveryOtherLine) {
    platform::Lines store;
    for (int i = 1; i <= 22; ++i) store.push_back("line " + std::to_string(i) + " \xF5");
    store[19] = kPrefix + "6123456";
    const std::string record = ProgramPassword::Hash("654321").Record();
    platform::Lines changed = WithPasswordRecord(store, record);
    ASSERT_EQ(changed.size(), store.size());
    for (std::size_t i = 0; i < store.size(); ++i)
        if (i != 19) {
            EXPECT_EQ(changed[i], store[i]);
        }
    EXPECT_EQ(changed[19], kPrefix + record);

    EXPECT_EQ(WithPasswordRecord({"a"}, record).size(), 20u);
}

TEST(ProgramPassword, ReadFromTheStore) {
    test::TempDrive t;
    EXPECT_THROW(ReadProgramPassword(t), platform::FileError);
    platform::Lines store(19, "x");
    platform::writeLines(t, "c:\\kelmar\\fkt\\standard.dat", store);
    EXPECT_THROW(ReadProgramPassword(t), std::runtime_error);  // fewer than 20 lines
    store.push_back(kPrefix + "9123456789");
    platform::writeLines(t, "c:\\kelmar\\fkt\\standard.dat", store);
    EXPECT_TRUE(ReadProgramPassword(t).Matches("123456789"));
}

}  // namespace
}  // namespace fkt
