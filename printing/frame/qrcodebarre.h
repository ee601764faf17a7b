#pragma once
// The barcode printable of the printed documents: a rectangle on a report band that draws a
// barcode. Documents print "1" or "2" followed by the document key on 12 digits without text;
// article labels print their 13-character code (letters allowed) with the text centred below.
//
// Encoding: the "EAN-128" types, like the Code 128 ones, encode the text as plain Code 128 with
// automatic subsets (C for runs of digits, B otherwise) and no FNC1, so a scanner returns the text
// itself, exactly what the scan rules compare. Other symbologies are reported as not supported.
// The module is widened to the largest whole number of device pixels that fits the item, so the
// bars stay scannable whatever the printer's resolution.

#include "platform/report/items.h"

#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

namespace gc::printing {

enum class BarcodeType {
    Code_2_5_interleaved,
    Code_2_5_industrial,
    Code_2_5_matrix,
    Code39,
    Code39Extended,
    Code128A,
    Code128B,
    Code128C,
    Code93,
    Code93Extended,
    CodeMSI,
    CodePostNet,
    CodeCodabar,
    CodeEAN8,
    CodeEAN13,
    CodeUPC_A,
    CodeUPC_E0,
    CodeUPC_E1,
    CodeUPC_Supp2,
    CodeUPC_Supp5,
    CodeEAN128A,
    CodeEAN128B,
    CodeEAN128C
};
enum class BarcodeTextOption { None, Code, Typ, Both };
enum class BarcodeTextPosition { TopLeft, TopRight, TopCenter, BottomLeft, BottomRight, BottomCenter };
enum class CheckSumMethod { None, Modulo10 };

class QRCodeBarre : public report::Printable {
public:
    explicit QRCodeBarre(QString name = {});

    // Stored with the form. Angle, check sum and ratio do not apply to Code 128 and are kept as set.
    double barAngle = 0.0;
    bool barCheckSum = false;
    CheckSumMethod barCheckSumMethod = CheckSumMethod::None;
    QColor barColor = Qt::white;
    QColor barColorBar = Qt::black;
    int barModul = 1;            // narrowest bar in device pixels, at least
    double barMinModuleMm = 0.0; // and in millimetres on paper, whatever the resolution
    double barRatio = 2.0;
    BarcodeTextOption barShowText = BarcodeTextOption::None;
    BarcodeTextPosition barShowTextPosition = BarcodeTextPosition::BottomCenter;
    BarcodeType barTyp = BarcodeType::CodeEAN128C;
    QFont font = report::reportFont();
    std::function<void(QRCodeBarre &sender)> onPrint; // first thing of every print

    // The text drawn at the next print.
    void setBarText(const QString &text) { text_ = text; }
    const QString &barText() const { return text_; }

    void prepare(report::Report &report) override;
    void print(report::PrintContext &ctx, QPointF offset) override;

    // The bars of `text`, one entry per module (true: a bar), without quiet zones.
    // Throws ReportError when the symbology is not supported or cannot encode the text.
    static std::vector<bool> encode(BarcodeType type, const QString &text);
    // The document code: the prefix digit and the key on twelve digits ("1000000000123").
    static QString documentCode(int prefix, qint64 bonId);

private:
    QString text_;
};

} // namespace gc::printing
