#pragma once
// The text a label or a tooltip puts on the screen, by the toolkit's own rule: text that
// is read as markup shows only what the markup says.

#include <QLabel>
#include <QTextDocument>

namespace support {

inline QString shownText(const QString& text, Qt::TextFormat format) {
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup) return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

inline QString shownText(const QLabel& label) { return shownText(label.text(), label.textFormat()); }

// Tooltips are always read by the automatic rule.
inline QString shownToolTip(const QWidget& w) { return shownText(w.toolTip(), Qt::AutoText); }

} // namespace support
