#include "platform/SshKeyFile.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

namespace {

QHash<QString, QString>& passphrases()
{
    static QHash<QString, QString> typed;
    return typed;
}

} // namespace

namespace SshKeyFile {

bool needsPassphrase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(64 * 1024);
    const QByteArray begin = "-----BEGIN OPENSSH PRIVATE KEY-----";
    if (!text.contains(begin))
        return text.contains("ENCRYPTED"); // PEM: "Proc-Type: 4,ENCRYPTED" or PKCS#8's
    // "openssh-key-v1\0", then the cipher's name as an SSH string: "none" without passphrase.
    const qsizetype start = text.indexOf(begin) + begin.size();
    const qsizetype end = text.indexOf("-----END", start);
    const QByteArray key = QByteArray::fromBase64(text.mid(start, end - start).simplified());
    const QByteArray magic("openssh-key-v1\0", 15);
    if (!key.startsWith(magic) || key.size() < magic.size() + 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(key.constData() + magic.size());
    return key.mid(magic.size() + 4, length) != "none";
}

std::optional<QString> passphrase(const QString& path)
{
    const auto it = passphrases().constFind(path);
    return it == passphrases().constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void remember(const QString& path, const QString& passphrase)
{
    passphrases().insert(path, passphrase);
}

void forgetAll()
{
    passphrases().clear();
}

} // namespace SshKeyFile
