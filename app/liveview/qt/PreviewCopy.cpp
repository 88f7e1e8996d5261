// A <base> in the copy rather than a hidden copy beside the page: a hidden file is what snap
// and Flatpak browsers may not open, the page's folder may be read-only or synced, and a copy
// left there by a crash would litter the user's own folder.
#include "app/liveview/qt/PreviewCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace scrivlet {

namespace {

const QString PlainFolderName = QStringLiteral("Scrivlet Preview");

} // namespace

namespace {

// An href whose value starts with "#", quoted or not, in any tag.
QString FragmentLinksInto(const QString& page, const QString& copy) {
    static const QRegularExpression fragment(
        QStringLiteral("(<[A-Za-z][^<>]*?\\shref\\s*=\\s*[\"']?)#"),
        QRegularExpression::CaseInsensitiveOption);
    // Fully encoded leaves no quote, blank or ">" that would end the value; "'" is spelt out
    // for single-quoted values.
    const QString self = QUrl::fromLocalFile(copy)
                             .toString(QUrl::FullyEncoded)
                             .replace(QLatin1Char('\''), QLatin1String("%27"))
                             .replace(QLatin1Char('&'), QLatin1String("%26"));
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = fragment.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(page).mid(done, m.capturedEnd(1) - done);
        out += self;
        done = m.capturedEnd(1);
    }
    if (done == 0)
        return page;
    out += QStringView(page).mid(done);
    return out;
}

} // namespace

QString WithBase(const QString& page, const QString& folder, const QString& copy) {
    if (folder.isEmpty())
        return page;
    static const QRegularExpression hasBase(QStringLiteral("<base[\\s>]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (page.contains(hasBase))
        return page;
    // "&" stays as it is in a URL; in an attribute a browser would read "&copy" in "Art&copy"
    // as a reference.
    const QString href = QUrl::fromLocalFile(QDir::cleanPath(folder) + QLatin1Char('/'))
                             .toString(QUrl::FullyEncoded)
                             .replace(QLatin1Char('&'), QLatin1String("%26"));
    const QString base = QStringLiteral("<base href=\"%1\">").arg(href);
    static const QRegularExpression head(QStringLiteral("<head(\\s[^>]*)?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString linked = FragmentLinksInto(page, copy);
    const QRegularExpressionMatch m = head.match(linked);
    if (!m.hasMatch())
        return base + linked; // a base before everything still counts for the whole page
    QString out = linked;
    out.insert(m.capturedEnd(), base);
    return out;
}

QString PreviewCopyPlace(const QString& configured) {
    const QFileInfo info(configured);
    const QStringList parts = info.absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool hidden = std::any_of(parts.begin(), parts.end(), [](const QString& p) {
        return p.startsWith(QLatin1Char('.'));
    });
    if (!hidden)
        return configured;
    const QString folder = QDir::home().filePath(PlainFolderName);
    const QFileInfo folderInfo(folder);
    // Never through a link someone else planted; the hidden place is then the better one.
    if (folderInfo.isSymLink() || (folderInfo.exists() && !folderInfo.isDir()))
        return configured;
    return QDir(folder).filePath(info.fileName());
}

QByteArray CopyMark(const QByteArray& written) {
    return QCryptographicHash::hash(written, QCryptographicHash::Sha256);
}

void RemovePreviewCopy(const QString& place, const QByteArray& mark) {
    const QFileInfo info(place);
    // Only a plain file is read: a FIFO put in its place would hold up the closing window.
    if (!mark.isEmpty() && info.isFile() && !info.isSymLink()) {
        QFile file(place);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && digest.addData(&file) && digest.result() == mark)
            QFile::remove(place);
    }
    if (info.absolutePath() == QDir::home().filePath(PlainFolderName))
        QDir().rmdir(info.absolutePath()); // only when empty
}

} // namespace scrivlet
