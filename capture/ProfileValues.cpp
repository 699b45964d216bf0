#include "capture/ProfileValues.h"

#include <QString>

namespace profile_values {

namespace {

bool serialised(const QString& element) {
    const QString value = element.trimmed();
    return value.startsWith(u"@Variant(") || value.startsWith(u"@DateTime(");
}

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

QChar named(QChar c) {
    switch (c.unicode()) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    default:
        return c; // \" \\ \' \? \; \, and anything else: the character itself
    }
}

} // namespace

bool holdsSerialisedValue(const QByteArray& text) {
    const QString s = QString::fromUtf8(text);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        // A line: a section, a comment, a key without a value, or key=value.
        // The reader ends a line at a carriage return as at a line feed.
        qsizetype lineEnd = i;
        while (lineEnd < n && s.at(lineEnd) != u'\n' && s.at(lineEnd) != u'\r')
            ++lineEnd;
        // Searched in this line only: over the whole rest of the text, a profile of many lines
        // without a value would take time in the square of its length.
        const QStringView line = QStringView(s).mid(i, lineEnd - i);
        const qsizetype inLine = line.indexOf(u'=');
        const qsizetype equals = inLine < 0 ? -1 : i + inLine;
        const QStringView head = line.trimmed();
        if (equals < 0 || head.startsWith(u'[') || head.startsWith(u';') || head.startsWith(u'#')) {
            i = lineEnd + 1;
            continue;
        }
        // The value, to its unescaped end of line.
        QString element;
        bool quoted = false;
        for (i = equals + 1; i < n; ++i) {
            const QChar c = s.at(i);
            if (c == u'\n' || c == u'\r')
                break;
            if (c == u'"') {
                quoted = !quoted;
            } else if (c == u',' && !quoted) {
                if (serialised(element))
                    return true;
                element.clear();
            } else if (c == u'\\' && i + 1 < n) {
                const QChar e = s.at(++i);
                if (e == u'\n' || e == u'\r') { // the value goes on in the next line
                    if (e == u'\r' && i + 1 < n && s.at(i + 1) == u'\n')
                        ++i;
                } else if (e == u'x' || (e >= u'0' && e <= u'7')) {
                    // As many digits as follow, the character their low sixteen bits make.
                    const int base = e == u'x' ? 16 : 8;
                    quint32 value = e == u'x' ? 0 : quint32(e.unicode() - '0');
                    while (i + 1 < n && digitValue(s.at(i + 1), base) >= 0)
                        value = value * quint32(base) + quint32(digitValue(s.at(++i), base));
                    element += QChar(char16_t(value & 0xffff));
                } else {
                    element += named(e);
                }
            } else {
                element += c;
            }
        }
        if (serialised(element))
            return true;
        ++i;
    }
    return false;
}

} // namespace profile_values
