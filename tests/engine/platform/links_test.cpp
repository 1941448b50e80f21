// Opening links: only web, mail and store links, handed to the opener as one argument.
#include "engine/platform/links.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open, first on PATH, that writes down how many arguments it got
// and the first one.
class FakeOpener : public ::testing::Test {
  protected:
    // The process id keeps test runs going on at the same time apart. This member must stay
    // declared before the path built from it, since members are initialised in order of
    // declaration.
    fs::path dir = fs::temp_directory_path() / ("brakenfall-links-" + std::to_string(::getpid()));
    fs::path out = dir / "received";
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    void SetUp() override {
        fs::create_directories(dir);
        fs::path script = dir / "xdg-open";
        // The script writes to a ".part" file and renames it when done, so the result is never
        // seen half written. It holds the argument count on the first line, then the argument with
        // no newline added.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$#\" > \"$FAKE_OPENER_OUT.part\"\n"
                                 "printf '%s' \"$1\" >> \"$FAKE_OPENER_OUT.part\"\n"
                                 "mv \"$FAKE_OPENER_OUT.part\" \"$FAKE_OPENER_OUT\"\n";
        fs::permissions(script, fs::perms::owner_all);
        // Putting the directory first makes the lookup by name find this script before an
        // installed program.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        setenv("FAKE_OPENER_OUT", out.c_str(), 1);
        eng::links::setHandler(nullptr);
        eng::links::setOpener("xdg-open");
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string received() {
        // The opener runs as a process of its own, so its output may be read only after it has
        // finished.
        EXPECT_TRUE(eng::links::waitForOpeners(10));
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FakeOpener, ShellCharactersReachTheOpenerAsOneArgument) {
    // A shell parsing this text would run one of the touch commands or split it at the spaces. The
    // absence of the file and the count of 1 rule out both.
    const std::string url =
        "https://example.com/a b?q=1;touch PWNED&x=$(touch PWNED)|`touch PWNED` 'quoted' \"dq\" > "
        "PWNED";
    ASSERT_TRUE(eng::links::open(url));
    EXPECT_EQ(received(), "1\n" + url);
    EXPECT_FALSE(fs::exists("PWNED"));
    EXPECT_FALSE(fs::exists(dir / "PWNED"));
    EXPECT_EQ(eng::links::history().back(), url);
}

TEST_F(FakeOpener, OnlyWebMailAndStoreLinksAreOpened) {
    for (const char* good :
         {"http://example.com", "HTTPS://Example.com/x?y=1",
          "mailto:someone@example.com?subject=Hi", "itms://itunes.apple.com/apps/com.example"})
        EXPECT_TRUE(eng::links::isAllowed(good)) << good;
    // The history may already hold links opened by earlier tests, so its size is compared and not
    // expected to be zero.
    const size_t before = eng::links::history().size();
    for (const char* bad :
         {"", "file:///etc/passwd", "javascript:alert(1)", "-h", "--help", "www.example.com",
          "ftp://example.com", "http:", "https:/x", "mailto:", "http://a\nb", ":x"}) {
        std::string why;
        EXPECT_FALSE(eng::links::open(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    // Waiting first gives an opener that was started wrongly the time to leave its file.
    EXPECT_TRUE(eng::links::waitForOpeners(10));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(eng::links::history().size(), before);
}

TEST_F(FakeOpener, AMissingOpenerIsReportedNotFatal) {
    eng::links::setOpener("no-such-opener-program");
    std::string why;
    // The failed start must be known by the time open() returns, with the program named in the
    // reason.
    EXPECT_FALSE(eng::links::open("https://example.com", &why));
    EXPECT_NE(why.find("no-such-opener-program"), std::string::npos) << why;
}

TEST(Links, EscapingOfText) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A space becomes "+", so a real "+" has to become "%2b" to stay distinct. Other characters
    // are escaped byte by byte in lowercase hex: the two UTF-8 bytes of the accented letter give
    // "%c3%a9".
    for (const Case& c :
         {Case{"Nice game, 10/10", "Nice+game%2c+10%2f10"}, Case{"", ""},
          Case{"a+b=c&d", "a%2bb%3dc%26d"}, Case{"caf\xc3\xa9\t!", "caf%c3%a9%09%21"},
          Case{"Brakenfall Rating 5", "Brakenfall+Rating+5"}, Case{"~_-.*()", "~_-.*()"}})
        EXPECT_EQ(eng::links::escape(c.text), c.escaped) << c.text;
}

}  // namespace
