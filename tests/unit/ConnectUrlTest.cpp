#include "ConnectUrl.h"

#include <gtest/gtest.h>

namespace {

ConnectUrl parsed(const char* link)
{
    const auto result = ConnectUrl::parse(QLatin1String(link));
    EXPECT_TRUE(std::holds_alternative<ConnectUrl>(result)) << link;
    return std::holds_alternative<ConnectUrl>(result) ? std::get<ConnectUrl>(result) : ConnectUrl{};
}

} // namespace

TEST(ConnectUrl, ALinkNamesTheServerLoginAndFolderAsTheSettingsHoldThem)
{
    const ConnectUrl named = parsed("ftp://we%40ird:p%3Aw@example.org:2121/pub/a%20b/");
    EXPECT_EQ(named.host, "example.org");
    EXPECT_EQ(named.port, "2121");
    EXPECT_EQ(named.directory, "pub/a%20b");
    EXPECT_EQ(named.user, "we@ird");
    EXPECT_EQ(named.password, "p:w");
    EXPECT_EQ(named.encryption, "if-available");

    const ConnectUrl tls = parsed("FTPS://[::1]");
    EXPECT_EQ(tls.host, "[::1]");
    EXPECT_EQ(tls.port, "990");
    EXPECT_EQ(tls.encryption, "implicit");
    EXPECT_EQ(tls.user, ""); // anonymous
    EXPECT_EQ(parsed("ftp://h//abs/").directory, "/abs");

    // sftp: the path is absolute unless it starts in the login folder.
    const ConnectUrl ssh = parsed("sftp://u@h/srv/www/");
    EXPECT_EQ(ssh.port, "22");
    EXPECT_EQ(ssh.protocol, "sftp");
    EXPECT_EQ(ssh.directory, "/srv/www");
    EXPECT_EQ(parsed("sftp://h/~/a/").directory, "a");
    EXPECT_EQ(parsed("sftp://h/").directory, "");
}

TEST(ConnectUrl, ASitesLinkNamesNoPassword)
{
    const ConnectUrl link = parsed("ftps://u:secret@h:21/x/");
    EXPECT_EQ(ConnectUrl::ofSiteValues(link.siteValues()).displayText(), "ftps://u@h:21/x/");
    for (const char* ssh : {"sftp://u@h:22/~/x/", "sftp://u@h:22/srv/x/"})
        EXPECT_EQ(ConnectUrl::ofSiteValues(parsed(ssh).siteValues()).displayText(), ssh);
}
