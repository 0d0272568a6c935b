// The updater's package: unpacked only under a signature of the update key
// (a key pair the test makes, through the test seam), record by record with
// its operators, never outside the target; damaged packages end with 0
// after what came before them is written. And its download from a real web
// server on 127.0.0.1.
#include "support/tempfolder.h"
#include "support/webserver.h"

#include "app/reset.h"
#include "base/codec.h"
#include "online/updater.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// One record: the name line, the block's length and the block.
std::string record(const std::string& name, const std::string& contents) {
    const bytebank packed = compressbank(bytebank(contents.begin(), contents.end()));
    return name + "\n" + le32(static_cast<int32_t>(packed.size())) + std::string(packed.begin(), packed.end());
}

class Updater : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publickey, secretkey);
        test_setupdatekey(std::string(reinterpret_cast<const char*>(publickey), sizeof publickey));
        target = dir.at("install");
        fs::create_directories(target);
    }
    void TearDown() override { resetprocess(); }

    std::string sign(const std::string& data) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                             secretkey);
        return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
    }
    // The package and its signature beside it; the package's path.
    std::string package(const std::string& data, const std::string& signature) const {
        dir.put("update/data.aup.sig", signature);
        return dir.put("update/data.aup", data);
    }
    std::string signedpackage(const std::string& data) const { return package(data, sign(data)); }
    std::string read(const std::string& rel) const {
        std::string bytes;
        files::readfile(target + "/" + rel, bytes);
        return bytes;
    }
    std::vector<std::string> written() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir.path()).generic_string());
        std::erase_if(out, [](const std::string& f) { return f.rfind("update/", 0) == 0; });
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir;
    std::string target;
    unsigned char publickey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretkey[crypto_sign_SECRETKEYBYTES];
};

TEST_F(Updater, ASignedPackageUnpacksByItsOperators) {
    // Existing files of 5 bytes that the operators judge.
    for (const char* name : {"keep.txt", "bigger.txt", "smaller.txt", "atleast.txt", "atmost.txt", "same.txt",
                             "other.txt", "plain.txt"})
        dir.put(std::string("install/") + name, "12345");
    const std::string data = record("keep.txt*", "new") + record("fresh.txt*", "made") +
                             record("bigger.txt>", "123456") + record("smaller.txt<", "123456") +
                             record("atleast.txt}", "abcde") + record("atmost.txt{", "abc") +
                             record("same.txt=", "abcde") + record("other.txt=", "abcdef") +
                             record("plain.txt", "x") + record("deep\\er/folder/file.dat", "deep") +
                             record("empty.dat", "") + "zero.dat\n" + le32(0) + record("after.dat", "after");
    EXPECT_EQ(aupunpack(signedpackage(data), target + "/"), 1);
    EXPECT_EQ(read("keep.txt"), "12345");
    EXPECT_EQ(read("fresh.txt"), "made");
    EXPECT_EQ(read("bigger.txt"), "123456");
    EXPECT_EQ(read("smaller.txt"), "12345");
    EXPECT_EQ(read("atleast.txt"), "abcde");
    EXPECT_EQ(read("atmost.txt"), "abc");
    EXPECT_EQ(read("same.txt"), "abcde");
    EXPECT_EQ(read("other.txt"), "12345");
    EXPECT_EQ(read("plain.txt"), "x");
    EXPECT_EQ(read("deep/er/folder/file.dat"), "deep");
    EXPECT_EQ(files::filesize(target + "/empty.dat"), 0);
    EXPECT_EQ(files::filetype(target + "/zero.dat"), files::nofile);
    EXPECT_EQ(read("after.dat"), "after");
    // A target without its separator is the same folder.
    EXPECT_EQ(aupunpack(signedpackage(record("again.txt", "a")), target), 1);
    EXPECT_EQ(read("again.txt"), "a");
    // An empty package unpacks to nothing.
    EXPECT_EQ(aupunpack(signedpackage(""), target), 1);
}

TEST_F(Updater, NamesStayInsideTheTarget) {
    fs::create_directories(dir.at("elsewhere"));
    const std::string data = record("../outside.txt", "x") + record("/abs.txt", "x") +
                             record("a/../../outside2.txt", "x") + record("c:evil.txt", "x") +
                             record("a//b.txt", "x") + record("", "x") + record("ok.txt", "ok");
    EXPECT_EQ(aupunpack(signedpackage(data), target), 1);
    EXPECT_EQ(written(), std::vector<std::string>{"install/ok.txt"});
}

// Nothing is unpacked without the update key's signature: none beside the
// package, a signature of other bytes or by another key, or the built-in
// key, of which there is none.
TEST_F(Updater, OnlyTheUpdateKeysSignatureUnpacks) {
    const std::string data = record("a.txt", "a");
    unsigned char otherpk[crypto_sign_PUBLICKEYBYTES], othersk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherpk, othersk);
    unsigned char othersig[crypto_sign_BYTES];
    crypto_sign_detached(othersig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         othersk);
    const std::string unsignedpath = dir.put("update/data.aup", data);
    EXPECT_EQ(aupunpack(unsignedpath, target), 0);
    EXPECT_EQ(aupunpack(package(data, sign(data + "x")), target), 0);
    EXPECT_EQ(aupunpack(package(data, std::string(reinterpret_cast<const char*>(othersig), sizeof othersig)), target),
              0);
    EXPECT_EQ(aupunpack(package(data, sign(data).substr(1)), target), 0);
    test_setupdatekey("");
    EXPECT_EQ(aupunpack(signedpackage(data), target), 0);
    EXPECT_EQ(written(), std::vector<std::string>{});
    EXPECT_EQ(aupunpack(dir.at("update/none.aup"), target), 0);
}

// A damaged package ends with 0; the records before the damage stay.
TEST_F(Updater, DamageEndsTheUnpackingAfterWhatCameBefore) {
    const std::string first = record("first.txt", "1");
    const std::string full = record("second.txt", "22");
    struct row {
        const char* what;
        std::string data;
    };
    const std::vector<row> rows = {
        {"a trailing byte", first + "x"},
        {"a name and no length", first + "x\n12"},
        {"a block cut short", first + full.substr(0, full.size() - 1)},
        {"a length beyond the package", first + "big\n" + le32(1 << 30)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(target);
        fs::create_directories(target);
        EXPECT_EQ(aupunpack(signedpackage(r.data), target), 0);
        EXPECT_EQ(written(), std::vector<std::string>{"install/first.txt"});
    }
    // A block that is shorter than its size field, or that does not inflate
    // to the size it names, is passed over.
    std::string lying = record("lying.txt", "abc");
    lying[lying.find('\n') + 5] = 9; // the block's size field: 9 bytes, not 3
    const std::string data = "short.txt\n" + le32(2) + "ab" + lying + record("last.txt", "z");
    EXPECT_EQ(aupunpack(signedpackage(data), target), 1);
    EXPECT_EQ(files::filetype(target + "/short.txt"), files::nofile);
    EXPECT_EQ(files::filetype(target + "/lying.txt"), files::nofile);
    EXPECT_EQ(read("last.txt"), "z");
}

TEST_F(Updater, DownloadsWholeFilesOnly) {
    Webserver web;
    const std::string body(30000, 'p');
    web.put("aup/fwnd_win.aup", body);
    web.redirect("^/old/(.*)$", "/aup/$1");
    ASSERT_TRUE(web.start());
    Hostileweb hostile;
    ASSERT_TRUE(hostile.start());
    const std::string dest = dir.at("update/data.aup");
    fs::create_directories(dir.at("update"));

    EXPECT_EQ(aupdownload("http://" + web.address("/old/fwnd_win.aup"), dest), 1);
    std::string got;
    EXPECT_TRUE(files::readfile(dest, got));
    EXPECT_EQ(got, body);
    fs::remove(dest);
    for (const std::string& url : {web.address("/aup/none.aup"), hostile.address("/earlyend"),
                                   hostile.address("/negative"), hostile.address("/garbage")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(aupdownload(url, dest), 0);
        EXPECT_FALSE(fs::exists(dest));
        EXPECT_FALSE(fs::exists(dest + ".part"));
    }
}

} // namespace
} // namespace fw::testing
