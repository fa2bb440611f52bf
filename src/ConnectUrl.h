#pragma once

#include <variant>

#include <QString>
#include <QVariantMap>

// A server named by a link, as a desktop or the command line hands it over:
// ftp://user:password@host:port/folder/, ftps://... (TLS from the first byte) or sftp://...
struct ConnectUrl
{
    QString scheme;
    QString host; // an IPv6 address in brackets, as the Host setting holds it
    QString port;
    QString directory; // the folder below the login folder, percent-escaped, no outer "/"
    QString user;      // empty: anonymous login
    QString password;
    QString encryption; // the Encryption setting's key
    QString protocol;   // the Protocol setting's value: "ftp" or "sftp"

    // The link parsed, or the reason it names no server Tandrel can open.
    static std::variant<ConnectUrl, QString> parse(const QString& text);

    // The site settings that connect to it, by the settings table's names, and the link that
    // a site's settings name.
    QVariantMap siteValues() const;
    static ConnectUrl ofSiteValues(const QVariantMap& values);
    // The link again, without the password: what the window shows for it.
    QString displayText() const;
};
