#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "https_server.h"
#include "updates/feed.h"

namespace melvo::updates {
namespace {

using namespace std::chrono_literals;

const QUrl kFeed("https://melvo.app/releases.json");
const std::string kHash = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef";
const std::string kUrl = "https://melvo.app/Melvo-1.0.1-linux-x86_64.AppImage";

// A feed with one AppImage entry whose fields are given as raw JSON.
std::string feed_with(const std::string& version, const std::string& url, const std::string& size = "1000",
                      const std::string& sha = "\"" + kHash + "\"", const std::string& extra = "") {
  return R"({"schema":1,"packages":{"linux_appimage":{"version":)" + version + R"(,"url":)" + url + R"(,"size":)" +
         size + R"(,"sha256":)" + sha + extra + "}}}";
}
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

Result<std::optional<UpdatePackage>> parse(const std::string& body) {
  return parse_feed(QByteArray::fromStdString(body), kFeed, *parse_version("1.0.0"), PackageKind::LinuxAppImage);
}

enum class Expect { Offer, NoOffer, Fails };

struct FeedCase {
  const char* name;
  std::string body;
  Expect expect;
  const char* message = "";  // the failure text, when it is the feed's own
};

class FeedDocument : public testing::TestWithParam<FeedCase> {};

TEST_P(FeedDocument, DecidesOfferNoOfferOrFailure) {
  const FeedCase& c = GetParam();
  const auto result = parse(c.body);
  switch (c.expect) {
    case Expect::Offer:
      ASSERT_TRUE(result) << result.message();
      EXPECT_TRUE(result->has_value());
      break;
    case Expect::NoOffer:
      ASSERT_TRUE(result) << result.message();
      EXPECT_FALSE(result->has_value());
      break;
    case Expect::Fails:
      ASSERT_FALSE(result);
      if (*c.message) {
        EXPECT_EQ(result.message(), c.message);
      }
      break;
  }
}

const std::string kGood = feed_with(quoted("1.0.1"), quoted(kUrl));

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedDocument,
    testing::Values(
        FeedCase{"good", kGood, Expect::Offer}, FeedCase{"trailing_white_space", kGood + " \t\r\n", Expect::Offer},
        FeedCase{"trailing_data", kGood + " x", Expect::Fails}, FeedCase{"two_documents", kGood + kGood, Expect::Fails},
        FeedCase{"not_json", "<html>", Expect::Fails},
        FeedCase{"array", "[1]", Expect::Fails, "Unknown update feed schema"},
        FeedCase{"schema_2", R"({"schema":2,"packages":{}})", Expect::Fails, "Unknown update feed schema"},
        FeedCase{"schema_missing", R"({"packages":{}})", Expect::Fails, "Unknown update feed schema"},
        FeedCase{"schema_fraction", R"({"schema":1.0,"packages":{}})", Expect::Fails, "Unknown update feed schema"},
        FeedCase{"schema_string", R"({"schema":"1","packages":{}})", Expect::Fails, "Unknown update feed schema"},
        FeedCase{"packages_missing", R"({"schema":1})", Expect::Fails, "Missing packages"},
        FeedCase{"packages_array", R"({"schema":1,"packages":[]})", Expect::Fails, "Missing packages"},
        FeedCase{"packages_empty", R"({"schema":1,"packages":{}})", Expect::NoOffer},
        FeedCase{"entry_null", R"({"schema":1,"packages":{"linux_appimage":null}})", Expect::NoOffer},
        FeedCase{"entry_other_edition_only", R"({"schema":1,"packages":{"windows":{}}})", Expect::NoOffer},
        FeedCase{"entry_not_object", R"({"schema":1,"packages":{"linux_appimage":7}})", Expect::Fails,
                 "Missing version"},
        FeedCase{"version_number", feed_with("101", quoted(kUrl)), Expect::Fails, "Missing version"},
        FeedCase{"version_garbage", feed_with(quoted("1.0"), quoted(kUrl)), Expect::Fails},
        FeedCase{"version_leading_zero", feed_with(quoted("1.00.1"), quoted(kUrl)), Expect::Fails},
        FeedCase{"version_same", feed_with(quoted("1.0.0"), quoted(kUrl)), Expect::NoOffer},
        FeedCase{"version_older", feed_with(quoted("0.9.9"), quoted(kUrl)), Expect::NoOffer},
        FeedCase{"version_prerelease", feed_with(quoted("1.0.1-beta.1"), quoted(kUrl)), Expect::NoOffer},
        FeedCase{"version_build_only", feed_with(quoted("1.0.0+7"), quoted(kUrl)), Expect::NoOffer},
        FeedCase{"version_1_10",
                 feed_with(quoted("1.10.0"), quoted("https://melvo.app/Melvo-1.10.0-linux-x86_64.AppImage")),
                 Expect::Offer},
        FeedCase{"version_with_build_names_file",
                 feed_with(quoted("1.0.1+7"), quoted("https://melvo.app/Melvo-1.0.1+7-linux-x86_64.AppImage")),
                 Expect::Offer},
        FeedCase{"url_missing", feed_with(quoted("1.0.1"), "null"), Expect::Fails, "Missing package URL"},
        FeedCase{"url_relative", feed_with(quoted("1.0.1"), quoted("/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Fails},
        FeedCase{"url_other_host",
                 feed_with(quoted("1.0.1"), quoted("https://evil.example/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_other_port",
                 feed_with(quoted("1.0.1"), quoted("https://melvo.app:8443/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_default_port_written",
                 feed_with(quoted("1.0.1"), quoted("https://melvo.app:443/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Offer},
        FeedCase{"url_plain_http",
                 feed_with(quoted("1.0.1"), quoted("http://melvo.app/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_user",
                 feed_with(quoted("1.0.1"), quoted("https://me@melvo.app/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_query", feed_with(quoted("1.0.1"), quoted(kUrl + "?x=1")), Expect::Fails,
                 "Unexpected update package URL"},
        FeedCase{"url_fragment", feed_with(quoted("1.0.1"), quoted(kUrl + "#x")), Expect::Fails,
                 "Unexpected update package URL"},
        FeedCase{"url_trailing_slash", feed_with(quoted("1.0.1"), quoted(kUrl + "/")), Expect::Fails,
                 "Unexpected update package URL"},
        FeedCase{"url_lower_case_name",
                 feed_with(quoted("1.0.1"), quoted("https://melvo.app/melvo-1.0.1-linux-x86_64.appimage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_other_version",
                 feed_with(quoted("1.0.1"), quoted("https://melvo.app/Melvo-1.0.2-linux-x86_64.AppImage")),
                 Expect::Fails, "Unexpected update package URL"},
        FeedCase{"url_folder_per_version",
                 feed_with(quoted("1.0.1"), quoted("https://melvo.app/files/1.0.1/Melvo-1.0.1-linux-x86_64.AppImage")),
                 Expect::Offer},
        FeedCase{"size_zero", feed_with(quoted("1.0.1"), quoted(kUrl), "0"), Expect::Fails, "Invalid package size"},
        FeedCase{"size_too_big", feed_with(quoted("1.0.1"), quoted(kUrl), "536870913"), Expect::Fails,
                 "Invalid package size"},
        FeedCase{"size_negative", feed_with(quoted("1.0.1"), quoted(kUrl), "-5"), Expect::Fails,
                 "Invalid package size"},
        FeedCase{"size_fraction", feed_with(quoted("1.0.1"), quoted(kUrl), "1048576.0"), Expect::Fails,
                 "Invalid package size"},
        FeedCase{"size_exponent", feed_with(quoted("1.0.1"), quoted(kUrl), "1e3"), Expect::Fails,
                 "Invalid package size"},
        FeedCase{"size_string", feed_with(quoted("1.0.1"), quoted(kUrl), "\"1000\""), Expect::Fails,
                 "Invalid package size"},
        FeedCase{"size_largest", feed_with(quoted("1.0.1"), quoted(kUrl), "536870912"), Expect::Offer},
        FeedCase{"hash_63", feed_with(quoted("1.0.1"), quoted(kUrl), "1000", quoted(kHash.substr(1))), Expect::Fails,
                 "Invalid package hash"},
        FeedCase{"hash_65", feed_with(quoted("1.0.1"), quoted(kUrl), "1000", quoted(kHash + "0")), Expect::Fails,
                 "Invalid package hash"},
        FeedCase{"hash_letter_g", feed_with(quoted("1.0.1"), quoted(kUrl), "1000", quoted("g" + kHash.substr(1))),
                 Expect::Fails, "Invalid package hash"},
        FeedCase{"hash_number", feed_with(quoted("1.0.1"), quoted(kUrl), "1000", "12"), Expect::Fails,
                 "Invalid package hash"}),
    [](const testing::TestParamInfo<FeedCase>& param) { return std::string(param.param.name); });

TEST(FeedDocument, OfferCarriesTheEntrysFieldsAndOnlyASafeNotesAddress) {
  const auto offer = parse(feed_with(quoted("1.0.1"), quoted(kUrl), "536870912", quoted(kHash),
                                     R"(,"notes_url":"https://melvo.app/notes?v=1#top")"));
  ASSERT_TRUE(offer && *offer) << offer.message();
  const UpdatePackage& p = **offer;
  EXPECT_EQ(p.url.toString().toStdString(), kUrl);
  EXPECT_EQ(version_text(p.version), "1.0.1");
  EXPECT_EQ(p.size, 536870912u);
  EXPECT_EQ(p.sha256[0], 0x01);
  EXPECT_EQ(p.sha256[13], 0xAB);  // upper-case digits read as lower case
  EXPECT_EQ(p.sha256[31], 0xEF);
  EXPECT_EQ(p.kind, PackageKind::LinuxAppImage);
  ASSERT_TRUE(p.notes_url);
  EXPECT_EQ(p.notes_url->toString(), "https://melvo.app/notes?v=1#top");

  for (const char* notes :
       {"http://melvo.app/notes", "https://other.example/notes", "https://me@melvo.app/notes", "7"}) {
    const std::string value = std::string(notes) == "7" ? "7" : quoted(notes);
    const auto dropped =
        parse(feed_with(quoted("1.0.1"), quoted(kUrl), "1000", quoted(kHash), ",\"notes_url\":" + value));
    ASSERT_TRUE(dropped && *dropped) << notes;
    EXPECT_FALSE((*dropped)->notes_url) << notes;
  }
}

TEST(FeedDocument, AcceptsUpTo128KiB) {
  std::string body = kGood;
  body.insert(1, R"("pad":")" + std::string(kMaxFeedBytes - kGood.size() - 9, 'x') + "\",");
  ASSERT_EQ(body.size(), kMaxFeedBytes);
  EXPECT_TRUE(parse(body));
  body.insert(1, " ");
  const auto too_large = parse(body);
  ASSERT_FALSE(too_large);
  EXPECT_EQ(too_large.message(), "Update feed too large");
}

TEST(PackageNames, FollowTheKindsTable) {
  const Version v = *parse_version("2.3.4+b5");
  EXPECT_EQ(package_file_name(PackageKind::LinuxAppImage, v), "Melvo-2.3.4+b5-linux-x86_64.AppImage");
  EXPECT_EQ(package_file_name(PackageKind::WindowsX86Portable, v), "Melvo-2.3.4+b5-windows-x86-portable.exe");
  EXPECT_EQ(edition_key(PackageKind::WindowsX64Portable), "windows_portable");
  EXPECT_EQ(package_extension(PackageKind::WindowsX64Setup), "exe");
  EXPECT_EQ(package_extension(PackageKind::LinuxAppImage), "AppImage");
}

// The whole check against a loopback HTTPS server.
class FeedService : public testing::Test {
 protected:
  FeedSettings settings() const {
    FeedSettings s;
    s.service_url = server.base_url();
    s.trust.extra_authorities = server.authority();
    return s;
  }
  std::string package_url() const { return server.base_url() + "/Melvo-1.0.1-linux-x86_64.AppImage"; }

  CheckResult check(const FeedSettings& s) {
    auto [sender, receiver] = make_channel<UpdaterMessage>();
    // On a plain thread of its own, as the updater runs it.
    std::thread worker([&, sender = sender] { check_feed(PackageKind::LinuxAppImage, sender, s); });
    worker.join();
    auto message = receiver.try_recv();
    EXPECT_TRUE(message);
    EXPECT_FALSE(receiver.try_recv()) << "one check sends one result";
    if (!message || !std::holds_alternative<CheckResult>(*message)) return CheckResult{CheckFailed{}};
    return std::get<CheckResult>(*message);
  }

  test::HttpsServer server;
};

TEST_F(FeedService, GoodFeedOffersThePackage) {
  server.answer("/releases.json",
                test::canned(200, QByteArray::fromStdString(feed_with(quoted("1.0.1"), quoted(package_url())))));
  const CheckResult result = check(settings());
  ASSERT_TRUE(std::holds_alternative<UpdatePackage>(result.outcome));
  EXPECT_EQ(std::get<UpdatePackage>(result.outcome).url.toString().toStdString(), package_url());
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/releases.json"});
}

TEST_F(FeedService, ServiceAddressWithAPathStillReadsTheFeedAtItsRoot) {
  server.answer("/releases.json", test::canned(200, R"({"schema":1,"packages":{}})"));
  FeedSettings s = settings();
  s.service_url += "/sub/";
  EXPECT_TRUE(std::holds_alternative<NoUpdate>(check(s).outcome));
}

TEST_F(FeedService, RefusesAnswersThatAreNotTheFeed) {
  const std::string other_origin = feed_with(
      quoted("1.0.1"), quoted("https://localhost:" + server.base_url().substr(server.base_url().rfind(':') + 1) +
                              "/Melvo-1.0.1-linux-x86_64.AppImage"));
  struct {
    const char* name;
    test::CannedAnswer answer;
  } cases[] = {
      {"redirect", test::canned(301)},
      {"not_found", test::canned(404)},
      {"server_error", test::canned(503, "{}")},
      {"package_on_other_origin", test::canned(200, QByteArray::fromStdString(other_origin))},
      {"too_large", test::canned(200, QByteArray(kMaxFeedBytes + 1, ' '))},
      {"cut_short", test::canned(200, QByteArray::fromStdString(kGood))},
  };
  cases[0].answer.headers = {{"Location", "/moved.json"}};
  cases[5].answer.cut_after = 10;
  server.answer("/moved.json", test::canned(200, QByteArray::fromStdString(kGood)));
  for (const auto& c : cases) {
    server.answer("/releases.json", c.answer);
    EXPECT_TRUE(std::holds_alternative<CheckFailed>(check(settings()).outcome)) << c.name;
  }
  for (const auto& path : server.requests()) EXPECT_NE(path, "/moved.json") << "a redirect was followed";
}

TEST_F(FeedService, RefusesAServerWhoseCertificateIsNotTrusted) {
  server.answer("/releases.json",
                test::canned(200, QByteArray::fromStdString(feed_with(quoted("1.0.1"), quoted(package_url())))));
  FeedSettings s = settings();
  s.trust.extra_authorities.clear();
  EXPECT_TRUE(std::holds_alternative<CheckFailed>(check(s).outcome));
}

TEST_F(FeedService, PlainHttpServiceIsNeverAsked) {
  FeedSettings s = settings();
  s.service_url = "http://127.0.0.1:1";
  const auto result = fetch_feed(s, PackageKind::LinuxAppImage);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.message(), "Invalid update feed");
}

TEST_F(FeedService, AFeedStillArrivingAfterTheWholeCallLimitFails) {
  // Data keeps coming every 100 ms, so no single wait stalls; the whole call
  // still ends at its limit.
  test::CannedAnswer slow = test::canned(200, QByteArray(4000, ' ') + QByteArray::fromStdString(kGood));
  slow.pace = 100ms;
  slow.piece = 100;
  server.answer("/releases.json", slow);
  FeedSettings s = settings();
  s.whole_call = 1500ms;
  const auto started = std::chrono::steady_clock::now();
  const auto result = fetch_feed(s, PackageKind::LinuxAppImage);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.message(), "Request timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
}  // namespace melvo::updates
