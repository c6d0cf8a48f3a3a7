// reports/tvl_docio_rtf.cpp: the RTF reader and writer over QTextDocument.
#include "reports/tvl_docio.h"

#include <QUrl>

#include <QPixmap>

#include <QImage>

#include <QBuffer>

#include <QFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <map>
#include <vector>

namespace tvl::reports {

namespace {

/// Deepest group nesting the reader follows; deeper groups are skipped (no stack exhaustion).
constexpr int kMaxRtfDepth = 200;
// RTF counts font sizes in half-points, so 24 is 12 pt; it applies to new states, after \plain and
// for \fs without a positive number.
constexpr int kDefaultHalfPoints = 24;

// Everything here is scoped to an RTF group: '{' saves a copy and '}' brings it back. The font and
// colour tables, code page and default font are members of the reader instead, so they outlive the
// group that set them.
struct CharState {
    int font = 0;
    int halfPoints = kDefaultHalfPoints;
    int color = 0;
    bool bold = false, italic = false, underline = false;
    bool skip = false;  ///< inside a destination that produces no text
    int uc = 1;
    enum class Dest { Text, FontTable, ColorTable } dest = Dest::Text;
};

// A charset of -1 means the entry had no \fcharset, which leaves the choice of codec to the
// document's code page.
struct FontDef {
    QString name;
    int charset = -1;
};

// The font's charset wins over the document's code page. An unlisted charset or -1 falls back to
// ansicpg, so 1250 gives "windows-1250", and a code page of 0 or less gives windows-1251.
QByteArray codecForCharset(int charset, int ansicpg)
{
    switch (charset) {
    case 204: return "windows-1251";
    case 238: return "windows-1250";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 186: return "windows-1257";
    case 255: return "IBM437";
    case 0: return "windows-1252";
    default: break;
    }
    return ansicpg > 0 ? QByteArray("windows-") + QByteArray::number(ansicpg) : QByteArray("windows-1251");
}

// Single-pass reader. Plain characters and \'hh bytes gather in m_bytes, and flushBytes() decodes
// them as one run when a brace, a control word or a special character ends it. An instance keeps
// its tables and cursor position, so it serves one run().
class RtfReader {
public:
    RtfReader(const QByteArray& src, QTextDocument& doc) : m_src(src), m_cursor(&doc) {}

    // Returns false just for a missing {\rtf header, before anything is inserted. Truncated or
    // unbalanced input still returns true, with the text read so far in the document.
    bool run()
    {
        if (!m_src.trimmed().startsWith("{\\rtf")) return false;
        std::vector<CharState> stack;
        CharState st;
        const int n = int(m_src.size());
        int i = 0;
        int skipChars = 0;  // characters after \uN still to skip
        while (i < n) {
            const char c = m_src[i];
            if (c == '{') {
                // With 200 states saved, the whole group is jumped over together with its closing
                // brace, so the stack still matches the braces that follow.
                if (int(stack.size()) >= kMaxRtfDepth) {
                    i = skipGroup(i);
                    continue;
                }
                // Pending text belongs to the outer group. Destination words such as \pict set
                // skip without flushing, so bytes left here would be discarded with the picture.
                flushBytes(st);
                stack.push_back(st);
                ++i;
                // \* marks a destination that a reader may ignore. The flag is set before the
                // group's words are read, and nested groups inherit it through the saved copy.
                if (i + 1 < n && m_src[i] == '\\' && m_src[i + 1] == '*') st.skip = true;
                continue;
            }
            if (c == '}') {
                // Must come before the state is restored, because the bytes have to be decoded
                // with the inner group's font.
                flushBytes(st);
                // Covers a font entry whose name has no closing ';'.
                if (st.dest == CharState::Dest::FontTable && !m_fontName.isEmpty()) finishFont();
                // The document's own closing brace pops the last saved state; one more unmatched
                // brace ends the reading.
                if (stack.empty()) break;
                const CharState::Dest was = st.dest;
                st = stack.back();
                stack.pop_back();
                // Leaving an entry inside the table closes it even without a name:
                // {\f1\fcharset204} stores font 1 with charset 204 and an empty family. After a
                // normal "Arial;" the index is already -1, so this call stores nothing.
                if (was == CharState::Dest::FontTable && st.dest == CharState::Dest::FontTable) finishFont();
                ++i;
                continue;
            }
            if (c == '\\') {
                ++i;
                if (i >= n) break;
                const char d = m_src[i];
                if (d == '\\' || d == '{' || d == '}') {
                    if (skipChars > 0) {
                        --skipChars;
                        ++i;
                        continue;
                    }
                    flushBytes(st);
                    text(st, QString(QLatin1Char(d)));
                    ++i;
                    continue;
                }
                // The byte is gathered and not decoded alone, so neighbouring bytes reach the
                // codec together. For example \'cf adds 0xCF, which is U+041F in windows-1251.
                // Invalid hex digits are consumed without adding anything.
                if (d == '\'') {
                    if (i + 2 < n) {
                        bool ok = false;
                        const int v = m_src.mid(i + 1, 2).toInt(&ok, 16);
                        i += 3;
                        if (skipChars > 0) {
                            --skipChars;
                            continue;
                        }
                        if (ok) m_bytes.append(char(v));
                    } else {
                        // Input cut off inside the escape ends the loop; the text gathered before
                        // it is flushed after the loop.
                        i = n;
                    }
                    continue;
                }
                // The writer turns runs of blanks into \~, so they come back as U+00A0 and not as
                // ordinary spaces.
                if (d == '~') {
                    ++i;
                    flushBytes(st);
                    text(st, QString(QChar(0xA0)));
                    continue;
                }
                if (d == '-' || d == '_') {
                    ++i;
                    continue;
                }
                // A backslash before a line end means \par. In a CR LF pair the CR makes the
                // paragraph and the LF is then dropped as a bare line end, so there is one break.
                if (d == '\r' || d == '\n') {
                    ++i;
                    flushBytes(st);
                    paragraph(st);
                    continue;
                }
                // Other control symbols are dropped with their one character; this includes the
                // '*' of \*, which the '{' branch has already acted on.
                if (!std::isalpha(static_cast<unsigned char>(d))) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < n && std::isalpha(static_cast<unsigned char>(m_src[j]))) ++j;
                const QByteArray word = m_src.mid(i, j - i);
                bool hasParam = false;
                long param = 0;
                int k = j;
                // The number takes a sign or digit and at most ten more digits, which bounds the
                // text to convert. A lone '-' is consumed but leaves hasParam false.
                if (k < n && (m_src[k] == '-' || std::isdigit(static_cast<unsigned char>(m_src[k])))) {
                    int e = k + 1;
                    while (e < n && std::isdigit(static_cast<unsigned char>(m_src[e])) && e - k < 11) ++e;
                    param = m_src.mid(k, e - k).toLong(&hasParam);
                    k = e;
                }
                // One space after a control word is its delimiter, not text; a second space would
                // be text.
                if (k < n && m_src[k] == ' ') ++k;
                i = k;
                // The bytes after \binN are raw and may hold braces or backslashes, so they are
                // jumped over unparsed, with the target clamped to the end of the input.
                if (word == "bin" && hasParam && param > 0) {
                    i = int(std::min<long>(n, i + param));
                    continue;
                }
                if (word != "u" && word != "uc" && skipChars > 0) {
                    // a control word stands for one of the characters skipped after \uN
                    --skipChars;
                    continue;
                }
                control(st, word, hasParam, int(param), skipChars);
                continue;
            }
            // Bare line ends in RTF source are layout of the file: they make no text and do not
            // use up a fallback character.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (skipChars > 0) {
                --skipChars;
                ++i;
                continue;
            }
            if (st.dest == CharState::Dest::FontTable && !st.skip) {
                if (c == ';')
                    finishFont();
                else
                    m_fontName.append(c);
                ++i;
                continue;
            }
            // Each ';' closes a colour entry, so positions match the numbers used by \cf. In
            // {\colortbl;\red255\green0\blue0;} the first ';' stores an invalid colour as entry 0,
            // the automatic one, and the second stores red as entry 1.
            if (st.dest == CharState::Dest::ColorTable && !st.skip) {
                if (c == ';') {
                    m_colors.push_back(m_colorSet ? QColor(m_r, m_g, m_b) : QColor());
                    m_colorSet = false;
                    m_r = m_g = m_b = 0;
                }
                ++i;
                continue;
            }
            // Bytes of skipped destinations land here too; flushBytes() discards them.
            m_bytes.append(c);
            ++i;
        }
        // Input that ends without a closing brace may still have undecoded text.
        flushBytes(st);
        return true;
    }

private:
    // Expects i on a '{' and returns the index just past its matching '}', or the input's size
    // when there is none. A backslash also passes over the next character, so \{ and \} are not
    // counted. For "{a{b}c}" the depth goes 1, 2, 1, 0 and the result from 0 is 7.
    int skipGroup(int i) const
    {
        int depth = 0;
        const int n = int(m_src.size());
        for (; i < n; ++i) {
            if (m_src[i] == '\\') {
                ++i;
                continue;
            }
            if (m_src[i] == '{')
                ++depth;
            else if (m_src[i] == '}' && --depth == 0)
                return i + 1;
        }
        return n;
    }

    // Stores the entry if \f gave it a number, then resets the fields in either case, so calling
    // it twice for one entry is harmless and nothing leaks into the next.
    void finishFont()
    {
        if (m_fontIndex >= 0) m_fonts[m_fontIndex] = FontDef{QString::fromLatin1(m_fontName.trimmed()), m_fontCharset};
        m_fontName.clear();
        m_fontIndex = -1;
        m_fontCharset = -1;
    }

    void control(CharState& st, const QByteArray& w, bool hasParam, int p, int& skipChars)
    {
        if (w == "fonttbl") {
            st.dest = CharState::Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            st.dest = CharState::Dest::ColorTable;
            return;
        }
        // Content of these destinations must not appear as text. The flag lasts until the group's
        // '}' restores the outer state.
        if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer" || w == "headerl" ||
            w == "headerr" || w == "footerl" || w == "footerr" || w == "listtable" || w == "listoverridetable" ||
            w == "rsidtbl" || w == "generator" || w == "xmlnstbl" || w == "themedata" || w == "latentstyles" ||
            w == "datastore" || w == "object" || w == "field" || w == "fldinst" || w == "filetbl" || w == "revtbl" ||
            w == "pgdsctbl") {
            st.skip = true;
            return;
        }
        // \field is skipped as a whole, but its result is the visible text: {\field{\*\fldinst
        // X}{\fldrslt Y}} yields Y.
        if (w == "fldrslt") {
            st.skip = false;
            return;
        }
        // Inside the table \f numbers the entry being defined and does not select a font.
        if (st.dest == CharState::Dest::FontTable) {
            if (w == "f") {
                m_fontIndex = p;
            } else if (w == "fcharset") {
                m_fontCharset = p;
            }
            return;
        }
        // One component is enough to make the entry a real colour; the others stay 0, so
        // "\red255;" gives 255, 0, 0.
        if (st.dest == CharState::Dest::ColorTable) {
            if (w == "red") {
                m_r = p;
                m_colorSet = true;
            } else if (w == "green") {
                m_g = p;
                m_colorSet = true;
            } else if (w == "blue") {
                m_b = p;
                m_colorSet = true;
            }
            return;
        }
        if (w == "ansicpg") {
            m_ansicpg = p;
            return;
        }
        if (w == "uc") {
            st.uc = std::max(0, p);
            return;
        }
        if (w == "u") {
            flushBytes(st);
            // RTF writes the code unit as a signed 16-bit number, so values above 32767 arrive
            // negative: -10179 + 65536 = 55357, which is 0xD83D.
            const ushort ch = ushort(p < 0 ? p + 65536 : p);
            text(st, QString(QChar(ch)));
            // The count is set in skipped groups as well, where text() inserts nothing but the
            // fallback must still be passed over.
            skipChars = st.uc;
            return;
        }
        if (st.skip) return;
        // Text before the word must get the old format: in "ab\b cd" the "ab" is inserted here,
        // before bold is switched on.
        flushBytes(st);
        if (w == "par") {
            paragraph(st);
            return;
        }
        if (w == "line") {
            text(st, QString(QChar::LineSeparator));
            return;
        }
        // Tables are read flat: a cell ends in a tab and a row in a paragraph, so "A\cell
        // B\cell\row" becomes A, tab, B, tab and a new block.
        if (w == "tab" || w == "cell") {
            text(st, QStringLiteral("\t"));
            return;
        }
        if (w == "row") {
            paragraph(st);
            return;
        }
        // Resets the character format alone; skip, dest and uc keep their values.
        if (w == "plain") {
            st.bold = st.italic = st.underline = false;
            st.halfPoints = kDefaultHalfPoints;
            st.color = 0;
            st.font = m_deff;
            return;
        }
        // The default font is also selected at once, since text may follow without any \f or
        // \plain.
        if (w == "deff") {
            m_deff = p;
            st.font = p;
            return;
        }
        if (w == "f") {
            st.font = p;
            return;
        }
        if (w == "fs") {
            st.halfPoints = hasParam && p > 0 ? p : kDefaultHalfPoints;
            return;
        }
        if (w == "b") {
            st.bold = !hasParam || p != 0;
            return;
        }
        if (w == "i") {
            st.italic = !hasParam || p != 0;
            return;
        }
        if (w == "ul") {
            st.underline = !hasParam || p != 0;
            return;
        }
        if (w == "ulnone") {
            st.underline = false;
            return;
        }
        if (w == "cf") {
            st.color = p;
            return;
        }
        if (w == "emdash") {
            text(st, QString(QChar(0x2014)));
            return;
        }
        if (w == "endash") {
            text(st, QString(QChar(0x2013)));
            return;
        }
        if (w == "bullet") {
            text(st, QString(QChar(0x2022)));
            return;
        }
        if (w == "lquote") {
            text(st, QString(QChar(0x2018)));
            return;
        }
        if (w == "rquote") {
            text(st, QString(QChar(0x2019)));
            return;
        }
        if (w == "ldblquote") {
            text(st, QString(QChar(0x201C)));
            return;
        }
        if (w == "rdblquote") {
            text(st, QString(QChar(0x201D)));
            return;
        }
    }

    // The buffer is emptied before the destination test, so bytes from a skipped group cannot
    // surface later in ordinary text. The current font's charset picks the codec, which is why
    // callers flush before they change the font.
    void flushBytes(const CharState& st)
    {
        if (m_bytes.isEmpty()) return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        if (st.skip || st.dest != CharState::Dest::Text) return;
        int charset = -1;
        auto it = m_fonts.find(st.font);
        if (it != m_fonts.end()) charset = it->second.charset;
        QStringDecoder dec(codecForCharset(charset, m_ansicpg).constData());
        // Without a decoder for that name each byte becomes the Latin-1 character of the same
        // value.
        QString s = dec.isValid() ? dec.decode(bytes) : QString::fromLatin1(bytes);
        text(st, s);
    }

    QTextCharFormat format(const CharState& st) const
    {
        QTextCharFormat f;
        auto it = m_fonts.find(st.font);
        if (it != m_fonts.end() && !it->second.name.isEmpty()) f.setFontFamilies({it->second.name});
        f.setFontPointSize(st.halfPoints / 2.0);
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        // Entry 0, a number outside the table and an entry without components set no foreground,
        // which leaves the document's default text colour.
        if (st.color > 0 && st.color < int(m_colors.size()) && m_colors[st.color].isValid())
            f.setForeground(m_colors[st.color]);
        return f;
    }

    void text(const CharState& st, const QString& s)
    {
        if (st.skip || st.dest != CharState::Dest::Text || s.isEmpty()) return;
        m_cursor.insertText(s, format(st));
    }

    // The new block gets an empty block format, so it takes over no settings from the block before
    // it.
    void paragraph(const CharState& st)
    {
        if (st.skip || st.dest != CharState::Dest::Text) return;
        m_cursor.insertBlock(QTextBlockFormat(), format(st));
    }

    // A reference, not a copy: the source must outlive the reader.
    const QByteArray& m_src;
    QTextCursor m_cursor;
    QByteArray m_bytes;
    // Keyed by the file's own font numbers, which need not be consecutive.
    std::map<int, FontDef> m_fonts;
    QByteArray m_fontName;
    // Fields of the font entry being read; an index of -1 means that no entry is open.
    int m_fontIndex = -1, m_fontCharset = -1;
    std::vector<QColor> m_colors;
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_colorSet = false;
    int m_ansicpg = 1251;
    int m_deff = 0;
};

// The result is plain ASCII whatever the text holds. The caller passes the encoder so that one
// object serves the whole document.
QByteArray escapeRtf(const QString& s, QStringEncoder& enc1251)
{
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        const ushort u = ch.unicode();
        // True for each blank with a blank beside it, so "a b  c" becomes "a b\~\~c" and single
        // blanks can still wrap.
        const bool inBlankRun = u == ' ' && ((i > 0 && s.at(i - 1) == QLatin1Char(' ')) ||
                                             (i + 1 < s.size() && s.at(i + 1) == QLatin1Char(' ')));
        if (inBlankRun) {
            // The report's columns are runs of blanks: as fixed spaces every reader keeps each one
            // at the font's width (LibreOffice does not keep a run of plain blanks so).
            out.append("\\~");
        } else if (u == '\\' || u == '{' || u == '}') {
            out.append('\\').append(char(u));
        } else if (u == '\t') {
            // The space ends the control word and is not shown; without it a following letter
            // would be read as part of the word.
            out.append("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out.append("\\line ");
        } else if (u >= 32 && u < 128) {
            out.append(char(u));
        } else if (u < 32) {
            continue;
        } else {
            // Characters with a windows-1251 byte become \'hh, for example U+041F gives \'cf. A
            // '?' here can only be a substitute for an unencodable character, as a real '?' took
            // the ASCII branch.
            const QByteArray b = enc1251.encode(QString(ch));
            if (!enc1251.hasError() && b.size() == 1 && b[0] != '?') {
                out.append("\\'").append(QByteArray::number(uchar(b[0]), 16).rightJustified(2, '0'));
            } else {
                const int v = u > 32767 ? int(u) - 65536 : int(u);
                out.append("\\u").append(QByteArray::number(v)).append('?');
            }
        }
    }
    return out;
}

}  // namespace

bool ReadRtfIntoDocument(const QByteArray& rtf, QTextDocument& doc)
{
    // Cleared before reading, so input that is refused leaves an empty document and not the
    // previous report.
    doc.clear();
    RtfReader reader(rtf, doc);
    return reader.run();
}

bool LoadRtfFileIntoDocument(const QString& fileName, QTextDocument& doc)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        doc.clear();
        return false;
    }
    // The temporary from readAll() lives until the call returns, which satisfies the reader's
    // reference to its source.
    return ReadRtfIntoDocument(f.readAll(), doc);
}

namespace {

/// A picture of the document as RTF: PNG data in hex with its size on the page.
QByteArray rtfPicture(const QTextDocument& doc, const QTextImageFormat& imf)
{
    QImage img;
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(imf.name()));
    // The resource may be held as an image, a pixmap or encoded bytes; each form is tried in turn,
    // and last the name is taken as a file path. If all fail, the empty result simply leaves the
    // picture out.
    if (res.canConvert<QImage>()) img = res.value<QImage>();
    if (img.isNull() && res.canConvert<QPixmap>()) img = res.value<QPixmap>().toImage();
    if (img.isNull() && res.typeId() == QMetaType::QByteArray) img.loadFromData(res.toByteArray());
    if (img.isNull()) img.load(imf.name());
    if (img.isNull()) return {};
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // A size set in the format wins over the image's own. \picw and \pich give the pixels of the
    // data, while the goal values give the displayed size in twips.
    const int w = imf.width() > 0 ? qRound(imf.width()) : img.width();
    const int h = imf.height() > 0 ? qRound(imf.height()) : img.height();
    QByteArray out("{\\pict\\pngblip\\picw");
    out.append(QByteArray::number(img.width())).append("\\pich").append(QByteArray::number(img.height()));
    out.append("\\picwgoal").append(QByteArray::number(w * kTwipsPerPixel));
    out.append("\\pichgoal").append(QByteArray::number(h * kTwipsPerPixel)).append("\r\n");
    const QByteArray hex = png.toHex();
    // 128 hex digits, or 64 bytes, per line; readers ignore line ends within the data.
    for (qsizetype i = 0; i < hex.size(); i += 128) out.append(hex.mid(i, 128)).append("\r\n");
    out.append('}');
    return out;
}

QByteArray rtfAlign(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return "\\qc";
    if (a & Qt::AlignRight) return "\\qr";
    if (a & Qt::AlignJustify) return "\\qj";
    return "\\ql";
}

}  // namespace

QByteArray WriteDocumentToRtf(const QTextDocument& doc) { return WriteDocumentToRtf(doc, DocxPage{}); }

// The body is built first because it fills the font and colour lists, while the tables made from
// them must stand ahead of it in the file.
QByteArray WriteDocumentToRtf(const QTextDocument& doc, const DocxPage& page)
{
    QStringList fonts;
    QVector<QColor> colors;
    // An empty name stands for the document's default family. New names are appended, so numbers
    // already written into the body stay valid.
    auto fontIndex = [&](const QString& name) {
        const QString n = name.isEmpty() ? doc.defaultFont().family() : name;
        int k = int(fonts.indexOf(n));
        if (k < 0) {
            fonts.append(n);
            k = int(fonts.size()) - 1;
        }
        return k;
    };
    // Numbers start at 1, because entry 0 is the automatic colour made by the table's leading ';'.
    // An invalid colour gives 0.
    auto colorIndex = [&](const QColor& c) {
        if (!c.isValid()) return 0;
        const QColor rgb = c.toRgb();
        for (int k = 0; k < colors.size(); ++k)
            if (colors[k].rgb() == rgb.rgb()) return k + 1;
        colors.append(rgb);
        return int(colors.size());
    };
    // Width and height are stored for portrait, so landscape takes the height as its width. A page
    // 12000 wide with side margins of 1000 leaves 10000.
    const int textWidthTw = (page.landscape ? page.heightTw : page.widthTw) - page.marginLeftTw - page.marginRightTw;
    QStringEncoder enc("windows-1251");
    QByteArray body;
    // Registered before any text so that the default font gets number 0, the one \deff0 names.
    fontIndex(doc.defaultFont().family());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextCursor cur(b);
        QTextTable* table = cur.currentTable();
        const QTextTableCell cell = table ? table->cellAt(cur) : QTextTableCell();
        const bool inCell = table && cell.isValid();
        // True just for the first block of the first cell in a row, so the row definition is
        // written once, ahead of its cells.
        if (inCell && cell.column() == 0 && cell.firstCursorPosition().block() == b) {
            // a row begins: its cells' right edges, the page's text width shared by the columns
            body.append("\\trowd\\trgaph60");
            // \cellx takes right edges, not widths. Working each from the total avoids summed
            // rounding: 10000 over 3 columns gives 3333, 6666 and 10000.
            const int cols = table->columns();
            for (int c = 1; c <= cols; ++c)
                body.append("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx")
                    .append(QByteArray::number(textWidthTw * c / cols));
            body.append("\r\n");
        }
        // \pard clears the previous paragraph's settings, so \intbl and the alignment have to be
        // stated again for each block.
        body.append("\\pard").append(inCell ? "\\intbl" : "").append(rtfAlign(b.blockFormat().alignment())).append(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                body.append(rtfPicture(doc, f.toImageFormat()));
                continue;
            }
            const QStringList fam = f.fontFamilies().toStringList();
            const int fi = fontIndex(fam.isEmpty() ? QString() : fam.first());
            // A fragment without a point size uses the default font's. \fs takes half-points, so
            // 10.5 pt is written as 21.
            const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
            const int ci = f.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(f.foreground().color()) : 0;
            // Each fragment has a group of its own, so bold, italic, underline and colour end at
            // its brace and need no words to switch them off.
            body.append("{\\f")
                .append(QByteArray::number(fi))
                .append("\\fs")
                .append(QByteArray::number(qRound(pt * 2)));
            if (f.fontWeight() >= QFont::Bold) body.append("\\b");
            if (f.fontItalic()) body.append("\\i");
            if (f.fontUnderline()) body.append("\\ul");
            if (ci > 0) body.append("\\cf").append(QByteArray::number(ci));
            body.append(' ')
                .append(escapeRtf(frag.text().remove(QChar(QChar::ObjectReplacementCharacter)), enc))
                .append('}');
        }
        if (inCell) {
            // The last block of a cell ends with \cell and earlier ones with \par. The row closes
            // when the cell reaches the last column, spans included: column 1 with span 2 in a
            // 3-column table gives 3 >= 3.
            if (cell.lastCursorPosition().block() == b) {
                body.append("\\cell ");
                if (cell.column() + cell.columnSpan() >= table->columns()) body.append("\\row\r\n");
            } else {
                body.append("\\par\r\n");
            }
        } else if (b.next().isValid()) {
            body.append("\\par\r\n");  // the last paragraph ends with the text
        }
    }
    QByteArray out("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl");
    // Charset 204 makes readers decode the \'hh bytes of each font as windows-1251;
    // codecForCharset() maps it the same way.
    for (int k = 0; k < fonts.size(); ++k)
        out.append("{\\f")
            .append(QByteArray::number(k))
            .append("\\fnil\\fcharset204 ")
            .append(escapeRtf(fonts[k], enc))
            .append(";}");
    out.append("}{\\colortbl;");
    for (const QColor& c : colors)
        out.append("\\red")
            .append(QByteArray::number(c.red()))
            .append("\\green")
            .append(QByteArray::number(c.green()))
            .append("\\blue")
            .append(QByteArray::number(c.blue()))
            .append(';');
    out.append("}\r\n");
    // the page: its size, orientation and margins (A4 portrait unless the layout says otherwise)
    const int w = page.landscape ? page.heightTw : page.widthTw, h = page.landscape ? page.widthTw : page.heightTw;
    out.append("\\paperw").append(QByteArray::number(w)).append("\\paperh").append(QByteArray::number(h));
    out.append("\\margl")
        .append(QByteArray::number(page.marginLeftTw))
        .append("\\margr")
        .append(QByteArray::number(page.marginRightTw));
    out.append("\\margt")
        .append(QByteArray::number(page.marginTopTw))
        .append("\\margb")
        .append(QByteArray::number(page.marginBottomTw));
    // The paper size above is already swapped; this word states the orientation.
    if (page.landscape) out.append("\\landscape");
    out.append("\r\n\\plain ").append(body).append("\r\n}");
    return out;
}

}  // namespace tvl::reports
