#pragma once
// A band: a horizontal strip of a report page holding items. Height, colour, frame and enabled
// can change at run time; a height of 0 or less prints nothing and takes no space (its events
// still run).

#include "platform/report/items.h"

#include <functional>
#include <memory>
#include <vector>

namespace gc::report {

class Band {
public:
    Band(BandKind kind, QString name, int height) : name(std::move(name)), height(height), kind_(kind) { }
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return kind_; }

    QString name;
    int height;
    bool enabled = true;
    QColor color; // invalid: no fill
    Frame frame;
    bool forceNewPage = false; // starts a new page unless the page is still empty

    // Before the band prints: clear `print` to skip it this time (it then takes no space).
    std::function<void(Band &band, bool &print)> beforePrint;
    // After: `printed` is false when beforePrint skipped the band.
    std::function<void(Band &band, bool printed)> afterPrint;

    // Items, owned by the band.
    template <class T, class... Args> T &add(Args &&...args)
    {
        auto item = std::make_unique<T>(std::forward<Args>(args)...);
        T &ref = *item;
        ref.band_ = this;
        items_.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<Printable>> &items() const { return items_; }
    Printable *item(const QString &name) const;

    // A child band printed right after this one, whenever this one prints.
    Band &addChild(QString name, int height);
    Band *child() const { return child_.get(); }

    // Sub-detail bands: their data, printed for each of the master's rows before the master's
    // detail. With printIfEmpty one empty line prints when the data has no row.
    ReportData *data = nullptr;
    bool printIfEmpty = false;
    // Header and footer of a sub-detail or group.
    Band &addHeader(QString name, int height);
    Band &addFooter(QString name, int height);
    Band *header() const { return header_.get(); }
    Band *footer() const { return footer_.get(); }

    // Groups: the value whose change starts a new group (a field of the master or an expression).
    // Throws ReportError when it does not parse.
    void setGroupExpression(const QString &text) { group_ = Expression::parse(text); }
    const Expression &groupExpression() const { return group_; }

    // Set by the engine: the height the band last took on a page.
    int printedHeight() const { return printedHeight_; }

private:
    friend class Report;
    BandKind kind_;
    std::vector<std::unique_ptr<Printable>> items_;
    std::unique_ptr<Band> child_, header_, footer_;
    Expression group_;
    int printedHeight_ = 0;
};

} // namespace gc::report
