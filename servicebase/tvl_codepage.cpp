// servicebase/tvl_codepage.cpp: code-page conversion through Qt's ICU-backed string converters.
#include "servicebase/tvl_codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tvl {

const char* codePageCodecName(CodePage cp)
{
    switch (cp) {
    case CodePage::CP866: return "IBM866";
    case CodePage::CP1251: return "windows-1251";
    case CodePage::UTF8: return "UTF-8";
    }
    return "UTF-8";
}

// ICU's "IBM866" reads the control bytes 0x1A, 0x1C and 0x7F as IBM's picture characters and
// writes its substitution byte 0x1A for a character it cannot hold. The system's files use 0x1A as
// a separator (the core's error file) and read code page 866 the way glibc's iconv does: the
// 128 ASCII bytes are themselves. So ASCII passes through here unchanged, only the upper half goes
// through the converter, and a character a code page cannot hold becomes "?".

QByteArray encodeText(const QString& text, CodePage cp, bool* ok)
{
    if (cp == CodePage::UTF8) {
        if (ok) *ok = true;
        return text.toUtf8();
    }
    QByteArray out;
    out.reserve(text.size());
    bool good = true;
    const char* codec = codePageCodecName(cp);
    // One character (a surrogate pair counts as one); "?" when the code page cannot hold it.
    auto encodeOne = [&](QStringView ch) {
        QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
        const QByteArray b = encoder.encode(ch);
        if (!encoder.isValid() || encoder.hasError() || b.size() != 1 || uchar(b.at(0)) < 0x80) {
            out.append('?');
            good = false;
        } else {
            out.append(b);
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).unicode() < 0x80) {
            out.append(char(text.at(i).unicode()));
            ++i;
            continue;
        }
        // A run of non-ASCII characters goes through the converter at once; only a run with a
        // character the code page lacks is redone character by character.
        qsizetype j = i;
        while (j < text.size() && text.at(j).unicode() >= 0x80) ++j;
        const QStringView run = QStringView(text).mid(i, j - i);
        QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
        const QByteArray b = encoder.encode(run);
        bool clean = encoder.isValid() && !encoder.hasError() && b.size() == run.size();
        for (qsizetype k = 0; clean && k < b.size(); ++k) clean = uchar(b.at(k)) >= 0x80;
        if (clean) {
            out.append(b);
        } else {
            for (qsizetype k = i; k < j;) {
                const qsizetype n = (text.at(k).isHighSurrogate() && k + 1 < j) ? 2 : 1;
                encodeOne(QStringView(text).mid(k, n));
                k += n;
            }
        }
        i = j;
    }
    if (ok) *ok = good;
    return out;
}

QString decodeText(QByteArrayView bytes, CodePage cp, bool* ok)
{
    if (cp == CodePage::UTF8) {
        QStringDecoder decoder(QStringConverter::Utf8);
        QString out = decoder.decode(bytes);
        if (ok) *ok = !decoder.hasError();
        return out;
    }
    QString out;
    out.reserve(bytes.size());
    bool good = true;
    QStringDecoder decoder(codePageCodecName(cp), QStringConverter::Flag::Stateless);
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (uchar(bytes.at(i)) < 0x80) {
            out.append(QChar(uchar(bytes.at(i))));
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < bytes.size() && uchar(bytes.at(j)) >= 0x80) ++j;
        out.append(decoder.decode(bytes.sliced(i, j - i)));
        good = good && decoder.isValid() && !decoder.hasError();
        i = j;
    }
    if (ok) *ok = good && !out.contains(QChar::ReplacementCharacter);
    return out;
}

std::string utf8ToCodePage(std::string_view utf8, CodePage cp, bool* ok)
{
    if (cp == CodePage::UTF8) {
        if (ok) *ok = true;
        return std::string(utf8);
    }
    const QByteArray b = encodeText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), cp, ok);
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string codePageToUtf8(std::string_view bytes, CodePage cp, bool* ok)
{
    if (cp == CodePage::UTF8) {
        if (ok) *ok = true;
        return std::string(bytes);
    }
    const QByteArray b = decodeText(QByteArrayView(bytes.data(), qsizetype(bytes.size())), cp, ok).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string recode(std::string_view bytes, CodePage from, CodePage to, bool* ok)
{
    if (from == to) {
        if (ok) *ok = true;
        return std::string(bytes);
    }
    bool okDecode = true, okEncode = true;
    const QString text = decodeText(QByteArrayView(bytes.data(), qsizetype(bytes.size())), from, &okDecode);
    const QByteArray b = encodeText(text, to, &okEncode);
    if (ok) *ok = okDecode && okEncode;
    return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace tvl
