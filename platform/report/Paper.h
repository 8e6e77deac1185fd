#pragma once
// The sheet a report prints on: size, orientation and margins, in millimetres.
#include <QString>

namespace report {

enum class PaperSize { A4, Letter, Custom };
enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

class Paper {
public:
    Paper() = default;
    static Paper a4() { return Paper(); }
    static Paper letter();
    static Paper custom(double width, double height);

    PaperSize size() const { return size_; }
    void setSize(PaperSize s);
    // The sheet in portrait; custom sizes take the given width and height.
    void setCustomSize(double width, double height);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    Margins margins;

    // As printed: landscape swaps the sides.
    double width() const;
    double height() const;
    // The printable area inside the margins.
    double printableWidth() const { return width() - margins.left - margins.right; }
    double printableHeight() const { return height() - margins.top - margins.bottom; }

    static QString sizeName(PaperSize s);
    static PaperSize sizeFromName(const QString& name);  // unknown names are Custom

private:
    PaperSize size_ = PaperSize::A4;
    double portraitWidth_ = 210, portraitHeight_ = 297;
    Orientation orientation_ = Orientation::Portrait;
};

}  // namespace report
