#include "backup/sealed_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/backup_error.h"

namespace fkt::backup {
namespace {

constexpr std::size_t kMessage = 64 * 1024;  // the plaintext of one full message

class StringSink : public ByteSink {
public:
    void write(std::string_view bytes) override { bytes_.append(bytes); }
    void finish() override {}
    std::string bytes_;
};

std::string Seal(const std::string& plain) {
    StringSink out;
    SealingSink sealing(out, "titok", kCheapKeyCost);
    sealing.write(plain);
    sealing.finish();
    return out.bytes_;
}

std::string Unseal(const std::string& sealed) {
    MemorySource in(sealed);
    UnsealingSource unsealing(in, "titok");
    std::string plain(3 * kMessage, '\0');
    plain.resize(ReadFully(unsealing, plain.data(), plain.size()));
    return plain;
}

// Whatever the length of the last message, a full one included, nothing may follow it: bytes appended to a
// sealed backup are damage, never read past.
TEST(SealedStream, NothingMayFollowTheFinalMessage) {
    for (const std::size_t length : {std::size_t(0), std::size_t(1), kMessage - 1, kMessage, 2 * kMessage}) {
        SCOPED_TRACE(length);
        const std::string plain(length, 'a');
        const std::string sealed = Seal(plain);
        EXPECT_EQ(Unseal(sealed), plain);
        for (const std::string& appended : {std::string("x"), std::string(100, '\0'), sealed.substr(0, 17)}) {
            try {
                Unseal(sealed + appended);
                ADD_FAILURE() << appended.size() << " bytes appended were taken";
            } catch (const BackupError& e) {
                EXPECT_TRUE(e.kind() == BackupError::Kind::Damaged ||
                            e.kind() == BackupError::Kind::Truncated)
                    << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace fkt::backup
