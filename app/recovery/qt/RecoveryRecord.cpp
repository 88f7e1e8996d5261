// A short text head (one "key=value" a line, values percent-encoded), an empty line, then the
// pane's text, whose length the head states so that a copy cut short is never offered.
#include "app/recovery/qt/RecoveryRecord.h"

#include "app/panes/qt/PaneCodec.h"

#include <QList>
#include <QUrl>

namespace scrivlet {

namespace {

// Version 1 held the page as it would be saved, which loses what that encoding cannot hold.
const QByteArray Magic = QByteArrayLiteral("scrivlet recovery 2");
// Head never writes this one; Decode still accepts it, so that a copy left in the older form can
// be offered.
const QByteArray MagicV1 = QByteArrayLiteral("scrivlet recovery 1");

// Switches without a default: a new encoding is a compiler warning here until it is handled.
QByteArray EncodingName(TextEncoding e) {
    switch (e) {
    case TextEncoding::Utf8:
        return QByteArrayLiteral("utf-8");
    case TextEncoding::Utf16LE:
        return QByteArrayLiteral("utf-16le");
    case TextEncoding::Utf16BE:
        return QByteArrayLiteral("utf-16be");
    case TextEncoding::Windows1252:
        break;
    }
    // Reached by the break above, so the function returns a value on every path while the switch
    // stays without a default.
    return QByteArrayLiteral("windows-1252");
}

// The inverse of EncodingName, matched to the letter. A name added there must be added here too,
// or Decode refuses the copies Head writes.
std::optional<TextEncoding> EncodingFromName(const QByteArray& name) {
    if (name == "utf-8")
        return TextEncoding::Utf8;
    if (name == "utf-16le")
        return TextEncoding::Utf16LE;
    if (name == "utf-16be")
        return TextEncoding::Utf16BE;
    if (name == "windows-1252")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

// The value goes in as it is, so it must hold no line break: that would split the line, and two in
// a row would end the head early.
QByteArray Field(const char* key, const QByteArray& value) {
    return QByteArray(key) + '=' + value + '\n';
}

// Encoding turns a line break into %0A, so a file name "a\nb" stays on one line as a%0Ab.
QByteArray Field(const char* key, const QString& value) {
    return Field(key, QUrl::toPercentEncoding(value));
}

// A version 1 copy's page, back as pane text.
QString PaneFromPageBytes(const QByteArray& bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: {
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return PaneFromFileBytes(bytes);
    case TextEncoding::Windows1252:
        break;
    }
    return PaneFromBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

// textLength counts UTF-8 bytes, not characters: "é" counts as 2. Decode compares it with the
// bytes that follow the head.
QByteArray RecoveryRecord::Head(qsizetype textLength) const {
    QByteArray head = Magic + '\n';
    head += Field("time", Time.toUTC().toString(Qt::ISODateWithMs).toLatin1());
    head += Field("encoding", EncodingName(State.Encoding));
    head += Field("file", State.FileName);
    head += Field("folder", State.Folder);
    head += Field("title", State.Caption);
    head += Field("length", QByteArray::number(textLength));
    head += '\n';
    return head;
}

std::optional<RecoveryRecord> RecoveryRecord::Decode(const QByteArray& bytes) {
    // The first empty line ends the head; later ones belong to the text, which may hold as many as
    // it likes.
    const qsizetype end = bytes.indexOf("\n\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    if (lines.isEmpty() || (lines.constFirst() != Magic && lines.constFirst() != MagicV1))
        return std::nullopt;
    RecoveryRecord r;
    qsizetype length = -1;
    bool haveEncoding = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf('=');
        // Refuses a line without "=" or with nothing before it; an empty value passes, as for a
        // page with no file name.
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = lines[i].left(eq);
        const QByteArray value = lines[i].mid(eq + 1);
        const QString text = QUrl::fromPercentEncoding(value);
        if (key == "time") {
            r.Time = QDateTime::fromString(text, Qt::ISODateWithMs);
        } else if (key == "encoding") {
            const auto e = EncodingFromName(value);
            if (!e)
                return std::nullopt;
            r.State.Encoding = *e;
            haveEncoding = true;
        } else if (key == "file") {
            r.State.FileName = text;
        } else if (key == "folder") {
            r.State.Folder = text;
        } else if (key == "title") {
            r.State.Caption = text;
        } else if (key == "length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        // Keys of a later version are passed over.
    }
    // With the empty line found at 100, the text starts at 102, so a copy of 112 bytes must state
    // length 10. Surplus bytes are refused like missing ones, and so is a head without a length,
    // which leaves -1.
    if (!r.Time.isValid() || !haveEncoding || length < 0 || bytes.size() - (end + 2) != length)
        return std::nullopt;
    r.Text = bytes.mid(end + 2);
    // Converted only after the length check, since a version 1 head counts the page's bytes before
    // conversion.
    if (lines.constFirst() == MagicV1)
        r.Text = RecordText(PaneFromPageBytes(r.Text, r.State.Encoding));
    return r;
}

QByteArray RecordText(QString rawText) {
    // Qt's raw text parts blocks with U+2029, which would otherwise go into the record as three
    // bytes instead of "\n".
    rawText.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return rawText.toUtf8();
}

} // namespace scrivlet
