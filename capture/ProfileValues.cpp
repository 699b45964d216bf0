#include "capture/ProfileValues.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace profile_values {

namespace {

// The reader's own classes of bytes: what it skips before a line, and what it stops at.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One line as the reader cuts it: a quoted part, an escaped line end, runs on; a ';' at its
// start is a comment to the end of the line, anywhere else unquoted it ends the line.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // the first '=' outside quotes
};

bool nextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    const qsizetype n = data.size();
    bool quoted = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < n && isSpace(data.at(line.start)))
        ++line.start;
    qsizetype i = line.start;
    while (i < n) {
        while (i < n && !isSpecial(data.at(i)))
            ++i;
        if (i == n)
            break;
        const char c = data.at(i++);
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < n) {
                const char escaped = data.at(i++);
                if (i < n) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else { // ';'
            if (i == line.start + 1) {
                while (i < n && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < n && isSpace(data.at(i)))
                    ++i;
                line.start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.length = i - line.start;
    return line.length > 0;
}

int digit(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

char named(char c) {
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0; // not a named escape
    }
}

void chopSpaces(QString& s, qsizetype limit) {
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
}

// A value's elements, unescaped as the reader does: quotes taken out, escapes replaced (one
// it does not know drops its character), an escaped line end dropped, unquoted commas
// between the elements of a list, the spaces around them gone.
QStringList elementsOf(QByteArrayView value) {
    QStringDecoder utf8(QStringDecoder::Utf8); // one decoder for the whole value, as there
    QStringList elements;
    QString element;
    bool quoted = false;
    bool wasQuoted = false;
    qsizetype chopLimit = 0;
    const qsizetype n = value.size();
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < n && (value.at(i) == ' ' || value.at(i) == '\t'))
            ++i;
        chopLimit = element.size();
    };
    skipSpaces();
    while (i < n) {
        const char c = value.at(i);
        if (c == '\\') {
            if (++i >= n)
                return elements << element;
            const char e = value.at(i++);
            if (const char code = named(e)) {
                element += QLatin1Char(code);
                chopLimit = element.size();
                continue;
            }
            const int base = e == 'x' ? 16 : (digit(e, 8) >= 0 ? 8 : 0);
            if (base == 16 && (i >= n || digit(value.at(i), 16) < 0)) {
                if (i >= n)
                    return elements << element;
            } else if (base != 0) {
                // As many digits as follow; the character is their value's low sixteen bits.
                char16_t code = base == 8 ? char16_t(digit(e, 8)) : 0;
                while (i < n && digit(value.at(i), base) >= 0)
                    code = char16_t(code * base + digit(value.at(i++), base));
                element += QChar(code);
                chopLimit = element.size();
                continue;
            } else if (e == '\n' || e == '\r') {
                if (i < n && (value.at(i) == '\n' || value.at(i) == '\r') && value.at(i) != e)
                    ++i;
            }
            chopLimit = element.size();
        } else if (c == '"') {
            ++i;
            wasQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipSpaces();
        } else if (c == ',' && !quoted) {
            if (!wasQuoted)
                chopSpaces(element, chopLimit);
            elements << element;
            element.clear();
            wasQuoted = false;
            ++i;
            skipSpaces();
        } else {
            qsizetype j = i + 1;
            while (j < n && value.at(j) != '\\' && value.at(j) != '"' && value.at(j) != ',')
                ++j;
            element += QString(utf8(value.sliced(i, j - i)));
            i = j;
        }
    }
    if (!wasQuoted)
        chopSpaces(element, chopLimit);
    return elements << element;
}

bool serialised(const QString& element) {
    return element.startsWith(u"@Variant(") || element.startsWith(u"@DateTime(");
}

} // namespace

bool holdsSerialisedValue(const QByteArray& text) {
    QByteArrayView data(text);
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    qsizetype pos = 0;
    Line line;
    while (nextLine(data, pos, line)) {
        // A section's name holds no value, whatever it spans.
        if (data.at(line.start) == '[' || line.equals < 0)
            continue;
        const QByteArrayView value =
            data.sliced(line.equals + 1, line.start + line.length - line.equals - 1);
        for (const QString& element : elementsOf(value))
            if (serialised(element))
                return true;
    }
    return false;
}

} // namespace profile_values
