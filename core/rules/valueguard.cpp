#include "core/rules/valueguard.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/rules/documents_p.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace gc::core {

using namespace docrules;
using gc::db::DatasetState;

namespace {

int copiesRunning = 0;

// The caption of the box of the right column that sets `lock`.
QString rightCaption(Lock lock)
{
    for (const RightColumn &c : rightColumns())
        if (c.lock == lock && c.caption)
            return QString::fromUtf8(c.caption);
    return {};
}

const Field *field(const Dataset &ds, const char *name) { return ds.findField(QString::fromLatin1(name)); }

Money moneyOf(const Value &v) { return v.isNull() ? Money() : v.toMoney(); }

// Whether the post writes something else than what is stored in `name` (a new row: anything but
// nothing or 0). An empty value and 0 are the same amount.
bool written(const Dataset &ds, const char *name)
{
    const Field *f = field(ds, name);
    if (!f)
        return false;
    const Money now = moneyOf(f->value());
    if (ds.state() != DatasetState::Edit)
        return !now.isZero();
    return moneyOf(f->oldValue()) != now;
}

[[noreturn]] void refuse(const QString &text)
{
    gc::hooks::showError(text);
    throw gc::db::Abort();
}

bool isSideLines(TData1 &d, const Dataset &ds) { return &ds == &d.BCM_LIG || &ds == &d.BLV_LIG || &ds == &d.DEVIS_LIG; }

Dataset &headerOfLines(TData1 &d, const Dataset &ds)
{
    if (&ds == &d.BCM_LIG)
        return d.BCM;
    if (&ds == &d.BLV_LIG)
        return d.BLV;
    if (&ds == &d.DEVIS_LIG)
        return d.DEVIS;
    return *lineMember(d, ds).header;
}

// The article's listed prices as stored, read when a governed value is written by a user
// without its right.
struct Listed {
    Money prix[5]; // PRIX0 .. PRIX4
    Money pmpa, qpc, qpp;
};

Listed listedOf(TData1 &d, const Value &article)
{
    Listed r;
    if (article.isNull())
        return r;
    gc::db::Statement s(d.FBConnection1);
    s.setSql(
        QStringLiteral("SELECT PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, PMPA, QPC, QPP FROM ARTICLES WHERE ART_ID = :ID"));
    s.setParam(QStringLiteral("ID"), article);
    s.open();
    if (s.fetch()) {
        for (int i = 0; i < 5; ++i)
            r.prix[i] = moneyOf(s.value(i));
        r.pmpa = moneyOf(s.value(5));
        r.qpc = moneyOf(s.value(6));
        r.qpp = moneyOf(s.value(7));
    }
    s.close();
    return r;
}

// A sale-side line of this state takes a price (the others stay at 0).
bool pricedState(LineState st, bool annex)
{
    return st == LineState::Ordinary || st == LineState::Service || (!annex && st == LineState::Finished);
}

void guardPrice(TData1 &d, Dataset &l, LineGrid side)
{
    // A new line's price is checked even at 0; a line without its article yet is not priced.
    const Value article = V(l, tbl::BonsLig::ArtId);
    if (article.isNull() || article.toInt() <= 0
        || (l.state() != DatasetState::Insert && !written(l, tbl::BonsLig::Prix)))
        return;
    const Money price = M(l, tbl::BonsLig::Prix);
    const Listed a = listedOf(d, article);
    std::vector<Money> allowed;
    if (side == LineGrid::Purchase) {
        // The purchase price or the average cost, as the cost basis gives it; nothing otherwise.
        allowed = {Money(), a.prix[0], a.pmpa};
    } else {
        const Value stValue = V(l, tbl::BonsLig::St);
        const LineState st = stValue.isNull() ? LineState::Ordinary : fromCode<LineState>(stValue.toInt());
        const bool annex = &l == &d.ANX_LIG;
        const Field *component = field(l, tbl::BonsLig::InArtId);
        if (component && !component->isNull() && component->value().toInt() > 0) {
            // A composite's component line takes its cost or its first two prices.
            allowed = {Money(), a.pmpa, a.prix[0], a.prix[1], a.prix[2]};
        } else if (!pricedState(st, annex)) {
            allowed = {Money()};
        } else {
            if (price.isZero())
                refuse(zeroPriceRefusedText());
            const int wholesale = Company(d).wholesalePrice();
            const std::int64_t cat = I(headerOfLines(d, l), tbl::Bons::CatId);
            if (cat >= 1 && cat <= 4)
                allowed.push_back(a.prix[cat]);
            else if (cat == 0 && (&l == &d.BLV_LIG || (!isSideLines(d, l) && side == LineGrid::Sale)))
                allowed.push_back(a.prix[0]);
            if ((cat < 1 || cat > 4 || side == LineGrid::Counter) && wholesale >= 1 && wholesale <= 4)
                allowed.push_back(a.prix[wholesale]);
            if (side == LineGrid::Counter) {
                // The counter prices a line by the carton or by the unit.
                allowed.push_back(a.prix[1]);
                allowed.push_back(a.prix[2]);
            }
        }
    }
    if (std::find(allowed.begin(), allowed.end(), price) == allowed.end())
        refuse(priceRefusedText());
}

void guardLineDiscount(TData1 &d, Dataset &l)
{
    if (!written(l, tbl::BonsLig::Rms))
        return;
    const Money rms = M(l, tbl::BonsLig::Rms);
    // A new line takes the document's discount, itself guarded.
    if (rms.isZero() || rms == M(headerOfLines(d, l), tbl::Bons::Esc))
        return;
    refuse(discountRefusedText());
}

void guardPackages(TData1 &d, Dataset &l)
{
    if (!written(l, tbl::BonsLig::Colis) && !written(l, tbl::BonsLig::Vrac))
        return;
    const Money colis = M(l, tbl::BonsLig::Colis), vrac = M(l, tbl::BonsLig::Vrac), q = M(l, tbl::BonsLig::Quantite);
    const Listed a = listedOf(d, V(l, tbl::BonsLig::ArtId));
    const Money one = Money::fromInt(1);
    bool consistent;
    if (a.qpc < one || (colis.isZero() && vrac.isZero())) {
        // No cartons: the quantity is not counted by the carton.
        consistent = colis.isZero() && vrac.isZero();
    } else {
        // The cartons are only the quantity counted by the carton (and by the pallet).
        const Money made =
            !isSideLines(d, l) && a.qpp >= one ? a.qpp * colis * a.qpc + a.qpc * vrac : a.qpc * colis + vrac;
        consistent = (made - q).abs() <= Money::fromRaw(a.qpc.raw() / 100 + 1);
    }
    if (!consistent)
        refuse(packagesRefusedText());
}

} // namespace

std::optional<LineGrid> rightsSideOfDataset(TData1 &d, const Dataset &ds)
{
    for (const Dataset *p : {&d.ACH_LIG, &d.ACHATS, &d.BCM_LIG, &d.BCM})
        if (&ds == p)
            return LineGrid::Purchase;
    for (const Dataset *p : {&d.VEN_LIG, &d.VENTES, &d.ANX_LIG, &d.ANNEXE, &d.BLV_LIG, &d.BLV, &d.DEVIS_LIG, &d.DEVIS})
        if (&ds == p)
            return LineGrid::Sale;
    if (&ds == &d.DETA_LIG || &ds == &d.DETAILS)
        return LineGrid::Counter;
    return std::nullopt;
}

void guardLineValues(TData1 &d, Dataset &l)
{
    const UserRights &rights = loginState().Rights;
    if (rights.isAdministrator())
        return;
    const std::optional<LineGrid> side = rightsSideOfDataset(d, l);
    if (!side || CopiedFromStoredDocument::active())
        return;
    if (!rights.mayChange(EntryValue::Packages, *side))
        guardPackages(d, l);
    if (!rights.mayChange(EntryValue::LineDiscount, *side))
        guardLineDiscount(d, l);
    if (!rights.mayChange(EntryValue::Price, *side))
        guardPrice(d, l, *side);
}

void guardHeaderValues(TData1 &d, Dataset &h)
{
    const UserRights &rights = loginState().Rights;
    if (rights.isAdministrator())
        return;
    const std::optional<LineGrid> side = rightsSideOfDataset(d, h);
    if (!side || rights.mayChange(EntryValue::DocumentDiscount, *side) || CopiedFromStoredDocument::active())
        return;
    if (written(h, tbl::Bons::Esc)) {
        // No discount, or the one the customer's card gives (asked when the customer is chosen).
        const Money esc = M(h, tbl::Bons::Esc);
        if (!esc.isZero()) {
            gc::db::Statement s(d.FBConnection1);
            s.setSql(QStringLiteral("SELECT RMS FROM TIERS WHERE TIERE_ID = :ID"));
            s.setParam(QStringLiteral("ID"), V(h, tbl::Bons::TiereId));
            if (moneyOf(s.scalar()) != esc)
                refuse(discountRefusedText());
        }
    }
    if (written(h, tbl::Bons::MontEscom)) {
        const Money escom = M(h, tbl::Bons::MontEscom);
        // A side document counts its discount amount from its rate.
        const bool fromRate =
            (&h == &d.BLV || &h == &d.DEVIS)
            && escom
                   == cents(pct(M(h, tbl::Others::MontHtBrut) - M(h, tbl::Others::MontRemise), M(h, tbl::Others::Esc)));
        if (!escom.isZero() && !fromRate)
            refuse(discountRefusedText());
    }
    if (written(h, tbl::Bons::Escttc) && !M(h, tbl::Bons::Escttc).isZero())
        refuse(discountRefusedText());
}

QString priceRefusedText()
{
    return QStringLiteral("Prix refusé : sans le droit « %1 », une ligne prend le prix de l'article "
                          "au niveau de prix du bon.")
        .arg(rightCaption(Lock::Prices));
}

QString zeroPriceRefusedText()
{
    return QStringLiteral("Prix à 0,00 refusé : sans le droit « %1 », un article n'est pas vendu à 0,00.")
        .arg(rightCaption(Lock::Prices));
}

QString discountRefusedText()
{
    return QStringLiteral("Remise refusée : sans le droit « %1 », la remise n'est pas modifiable.")
        .arg(rightCaption(Lock::Prices));
}

QString packagesRefusedText()
{
    return QStringLiteral("Colisage refusé : sans le droit « %1 », les colis suivent la quantité.")
        .arg(rightCaption(Lock::Packages));
}

QString unpricedLevelText(const QString &level, const QStringList &articles)
{
    return QStringLiteral("Le « %1 » n'est pas fixé pour : %2.\rCes lignes gardent leur prix.")
        .arg(level, articles.join(QStringLiteral(", ")));
}

CopiedFromStoredDocument::CopiedFromStoredDocument() { ++copiesRunning; }
CopiedFromStoredDocument::~CopiedFromStoredDocument() { --copiesRunning; }
bool CopiedFromStoredDocument::active() { return copiesRunning > 0; }

} // namespace gc::core
