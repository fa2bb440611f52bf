#include "ConnectUrl.h"

#include <gtest/gtest.h>

namespace {

ConnectUrl parsed(const char* link)
{
    const auto result = ConnectUrl::parse(QLatin1String(link));
    EXPECT_TRUE(std::holds_alternative<ConnectUrl>(result)) << link;
    return std::holds_alternative<ConnectUrl>(result) ? std::get<ConnectUrl>(result) : ConnectUrl{};
}

QStringList settingsOf(const ConnectUrl& url)
{
    return {url.host,     url.port,       url.directory, url.user,
            url.password, url.encryption, url.protocol};
}

} // namespace

TEST(ConnectUrl, ALinkNamesTheServerLoginAndFolderAsTheSettingsHoldThem)
{
    EXPECT_EQ(
        settingsOf(parsed("ftp://we%40ird:p%3Aw@example.org:2121/pub/a%20b/")),
        (QStringList{"example.org", "2121", "pub/a%20b", "we@ird", "p:w", "if-available", "ftp"}));
    // No login: anonymous.
    EXPECT_EQ(settingsOf(parsed("FTPS://[::1]")),
              (QStringList{"[::1]", "990", "", "", "", "implicit", "ftp"}));
    EXPECT_EQ(parsed("ftp://h//abs/").directory, "/abs");

    // sftp: the path is absolute unless it starts in the login folder.
    const ConnectUrl ssh = parsed("sftp://u@h/srv/www/");
    EXPECT_EQ(QStringList({ssh.port, ssh.protocol, ssh.directory}),
              (QStringList{"22", "sftp", "/srv/www"}));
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
