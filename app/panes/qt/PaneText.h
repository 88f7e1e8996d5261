// The result pane's text as the command core sees it (pane text, PaneCodec.h): CR LF line
// breaks, so that positions count as the pane's selection does; and views between QString and
// the core's UTF-16 strings.
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

class QTextDocument;

namespace scrivlet {

inline std::u16string_view U16(const QString& s) {
    return {QStringView(s).utf16(), static_cast<std::size_t>(s.size())};
}

inline QString FromU16(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The whole text exactly as the pane shows it, every line break as CR LF.
QString PaneText(const QTextDocument& document);

// The same with every line break as LF alone, as the clipboard takes it.
QString PaneTextLf(const QTextDocument& document);

} // namespace scrivlet
