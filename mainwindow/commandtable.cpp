/*
 * Holds the main window's commands as a constant array in display order and gives it out whole, as
 * a span, or one row at a time, by name. Position carries meaning: a menu's row stands before the
 * rows that name it as parent, and siblings follow the order in which they are shown. Rows are
 * linked only by text, so a renamed menu has to be renamed in its children's parent column too.
 * Several rows may share a handler, as the item F2 and the button BarBtn01 do with F2Click. Rights
 * and flags are only recorded here; applying them is left to the caller.
 */
#include "mainwindow/commandtable.h"

namespace gc::mainwindow {

namespace {

using gc::core::Right;
using K = CommandKind;

// clang-format off
constexpr CommandRow kTable[] = {
    // ---- Fichiers ----
    {K::Menu, "Fichiers1", "", "Fichiers", "", Right::Always, nullptr, Frame},
    {K::Item, "Dossiers1", "Fichiers1", "Dossiers", "", Right::Folders, "Dossiers1Click", Frame},
    {K::Item, "F1", "Fichiers1", "Familles d'Articles", "", Right::Always, "F1Click"},
    {K::Item, "F2", "Fichiers1", "&Articles", "Alt+A", Right::Articles, "F2Click"},
    {K::Item, "F3", "Fichiers1", "&Clients", "Alt+C", Right::Customers, "F3Click"},
    {K::Item, "F4", "Fichiers1", "&Fournisseurs", "Alt+F", Right::Suppliers, "F4Click"},
    {K::Item, "PAIES1", "Fichiers1", "GESTION DE PAIES", "", Right::Administrator, "PAIES1Click"},
    {K::Item, "F5", "Fichiers1", "Frais et Dépances", "", Right::Expenses, "F5Click"},
    {K::Item, "F13", "Fichiers1", "TRESORS", "", Right::Administrator, "F13Click"},
    {K::Separator, "N1", "Fichiers1", "", "", Right::Always, nullptr},
    {K::Item, "F6", "Fichiers1", "Exporter  vers EXCEL", "", Right::Administrator, "F6Click"},
    {K::Item, "F7", "Fichiers1", "Societé", "", Right::Administrator, "F7Click"},
    {K::Item, "F8", "Fichiers1", "Utilisateurs", "", Right::Administrator, "F8Click"},
    {K::Item, "ChangerMotdepasse1", "Fichiers1", "ChangerMotdepasse", "", Right::Always, "ChangerMotdepasse1Click"},
    {K::Separator, "N2", "Fichiers1", "", "", Right::Always, nullptr},
    {K::Item, "Quitter1", "Fichiers1", "&Quitter", "Alt+Q;F10", Right::Always, "BarBtn12Click", Frame},

    // ---- &Stock ----
    {K::Menu, "Stock1", "", "&Stock", "", Right::Always, nullptr},
    {K::Item, "S1", "Stock1", "&Inventaire", "", Right::Administrator, "S1Click"},
    {K::Item, "S2", "Stock1", "&Inventaire Vièrge", "", Right::Administrator, "S2Click"},
    {K::Item, "S3", "Stock1", "Balance de stock", "", Right::Administrator, "S3Click"},
    {K::Item, "bs1", "Stock1", "Balance de stock 2", "", Right::Administrator, "bs1Click"},
    {K::Item, "ANNEXES1", "Stock1", "ANNEXES", "", Right::Administrator, "ANNEXES1Click"},
    {K::Item, "S4", "Stock1", "Offre des Prix", "", Right::Administrator, "S4Click"},
    {K::Item, "S5", "Stock1", "Mise à jour Stock Inventaire Initial", "", Right::Administrator, "S5Click"},
    {K::Item, "PRODUCTION1", "Stock1", "PRODUCTION", "", Right::Always, "PRODUCTION1Click", Production},

    // ---- &Achats ----
    {K::Menu, "Achats1", "", "&Achats", "", Right::Always, nullptr},
    {K::Item, "A1", "Achats1", "Bon de &Commande", "Alt+M", Right::Administrator, "A1Click"},
    {K::Item, "A2", "Achats1", "Achats", "Alt+H", Right::Purchases, "FactAchat1Click"},
    {K::Item, "EntresExceptionnels1", "Achats1", "Entrées Exceptionnels", "", Right::Always, nullptr},

    {K::Item, "Production2", "", "Production", "", Right::Always, "Production2Click", Production},

    // ---- &Ventes ----
    {K::Menu, "Ventes1", "", "&Ventes", "", Right::Always, nullptr},
    {K::Item, "BondeCommande2", "Ventes1", "Bons de &Commande client", "", Right::Always, nullptr, Hidden | NeverEnabled},
    {K::Item, "V1", "Ventes1", "&Ventes", "Alt+V", Right::Sales, "FactVente1Click"},
    {K::Item, "V2", "Ventes1", "Comptoir", "Alt+D", Right::Counter, "SortieExeptioneles1Click"},
    {K::Item, "V3", "Ventes1", "Factures", "", Right::DeliveryNotes, "BarBtn7Click"},
    {K::Item, "V4", "Ventes1", "Proformas", "Alt+P", Right::Quotes, "FactProformat1Click"},
    {K::Item, "SortiesExceptionnels1", "Ventes1", "Sorties Exceptionnels", "", Right::Always, nullptr},

    // ---- &Etats ----
    {K::Menu, "Etats1", "", "&Etats", "", Right::Always, nullptr},
    {K::Item, "E1", "Etats1", "Liste des Clients", "", Right::Administrator, "E1Click"},
    {K::Item, "E2", "Etats1", "Liste des fournisseurs", "", Right::Administrator, "E2Click"},
    {K::Menu, "E5", "Etats1", "ETAT 104 - Clients ", "", Right::Administrator, nullptr},
    {K::Item, "Imprim11", "E5", "Ordre Alphabétique", "", Right::Always, "Imprim11Click"},
    {K::Item, "Imprim12", "E5", "Ordre Numérique", "", Right::Always, "Imprim12Click"},
    {K::Item, "EXCEL110", "E5", "EXCEL", "", Right::Always, "EXCEL110Click"},
    {K::Item, "E6", "Etats1", "ETAT 104 - Fournisseurs", "", Right::Administrator, "E6Click"},
    {K::Menu, "E3", "Etats1", "Journaux", "", Right::Journals, nullptr},
    {K::Item, "JournaldesAchats1", "E3", "Journal des &Achats", "", Right::Always, "JournaldesAchats1Click"},
    {K::Item, "JournaldesAchatsRMS1", "E3", "Journal des &Achats RMS", "", Right::Always, nullptr, Hidden | NeverEnabled},
    {K::Item, "JournaldesVentesG", "E3", "Journal des &Ventes en Gros", "", Right::Always, "JournaldesVentesGClick"},
    {K::Item, "JournaldesVentesenGrosRMS1", "E3", "Journal des &Ventes en Gros RMS", "", Right::Always, nullptr, Hidden | NeverEnabled},
    {K::Item, "JournaldesVentesenGrosEXCEL1", "E3", "Journal des &Ventes en Gros EXCEL", "", Right::Always, "JournaldesVentesenGrosEXCEL1Click"},
    {K::Item, "JournaldesSortiesExept1", "E3", "Journal des &Ventes Details (Comptoir)", "", Right::Always, "JournaldesSortiesExept1Click"},
    {K::Item, "JournaldesVentesDetailsANNEXES1", "E3", "Journal des &Ventes Details (ANNEXES)", "", Right::Always, "JournaldesVentesDetailsANNEXES1Click"},
    {K::Item, "JournaldesVentesParRgions1", "E3", "Journal des &Ventes Par Régions", "", Right::Always, "JournaldesVentesParRgions1Click"},
    {K::Item, "JournaldesTrabsferinternes1", "E3", "Mouvements des Articles", "", Right::Always, "JournaldesTrabsferinternes1Click"},
    {K::Item, "E41", "Etats1", "Reglements des &Achats", "", Right::Journals, "JournaldesAchats2Click"},
    {K::Item, "E42", "Etats1", "Reglements des &Ventes", "", Right::Journals, "JournaldesVentes2Click"},
    {K::Menu, "E7", "Etats1", "Relevé des Benifices (ETAT 60)", "", Right::Administrator, nullptr},
    {K::Item, "ParMontant1", "E7", "Par Montant", "", Right::Always, "ParMontant1Click"},
    {K::Item, "ParSocit1", "E7", "Par Société", "", Right::Always, "ParSocit1Click"},
    {K::Item, "EtatdeConsomation1", "E7", "Par Bons", "", Right::Always, "EtatdeConsomation1Click"},
    {K::Item, "Recalculerlesbenifices1", "E7", "Recalculer les benifices", "", Right::Always, "Recalculerlesbenifices1Click", Hidden},
    {K::Item, "E8", "Etats1", "CHIFFRE D'AFFAIR Par Utilisateur", "", Right::Administrator, "E8Click"},
    {K::Menu, "E9", "Etats1", "Etat de &TVA", "", Right::Administrator, nullptr},
    {K::Item, "TVAdesAchats1", "E9", "TVA des &Achats", "", Right::Always, "TVAdesAchats1Click"},
    {K::Item, "TVAdesVentes1", "E9", "TVA des &Ventes", "", Right::Always, "TVAdesVentes1Click"},
    {K::Item, "EtatMonsuelTVAFournisseurs1", "E9", "Etat Monsuel de TVA Fournisseurs", "", Right::Always, "EtatMonsuelTVAFournisseurs1Click"},
    {K::Item, "E10", "Etats1", "Etat du TI&MBRE", "", Right::Administrator, "E10Click"},
    {K::Item, "E11", "Etats1", "ETAT DES CREANCES ET DETTES", "", Right::Administrator, "E11Click"},
    {K::Item, "CrancesetDettes1", "Etats1", "ETAT DES CREANCES ET DETTES Global", "", Right::Always, "CrancesetDettes1Click"},
    {K::Menu, "Listedessoldesinitiaux1", "Etats1", "Liste des soldes initiaux", "", Right::Always, nullptr},
    {K::Item, "Clients1", "Listedessoldesinitiaux1", "Clients", "", Right::Always, "Clients1Click"},
    {K::Item, "Fournisseurs1", "Listedessoldesinitiaux1", "Fournisseurs", "", Right::Always, "Fournisseurs1Click"},
    {K::Item, "E14", "Etats1", "RAPPORT JOURNALIER", "", Right::DailyReport, "E14Click"},

    // ---- &Outils ----
    {K::Menu, "Outils1", "", "&Outils", "", Right::Always, nullptr},
    {K::Item, "T1", "Outils1", "&Archive", "", Right::Archives, "Archives11Click"},
    {K::Item, "TT3", "Outils1", "&Sauvegarde", "", Right::Administrator, "TT3Click"},
    {K::Item, "T2", "Outils1", "Consulter", "", Right::Administrator, "Consulter1Click"},
    {K::Item, "TT4", "Outils1", "Restore", "", Right::Administrator, "TT4Click"},
    {K::Item, "T3000", "Outils1", "Paramaitres", "", Right::Administrator, "T3000Click"},
    {K::Item, "T4", "Outils1", "&CLOTURE", "", Right::Administrator, "T4Click"},
    {K::Item, "T5", "Outils1", "REMISE A ZERO DES STOCK (pour inventair)", "", Right::Administrator, "T5Click"},
    {K::Item, "T6", "Outils1", "Supprimer les articles dont le stock = 0", "", Right::Administrator, "T6Click"},
    {K::Item, "T70", "Outils1", "&Mot de Passe de securité", "", Right::Administrator, "T70Click"},
    {K::Item, "T71", "Outils1", "&Mot de Passe de securité 2", "", Right::Administrator, "T71Click"},
    {K::Item, "T8", "Outils1", "Calculatrice", "F12", Right::Always, "T8Click", MenuShortcut},
    {K::Item, "T9", "Outils1", "Maintenance", "", Right::Administrator, "T9Click"},
    {K::Item, "T10", "Outils1", "Mise à jour inventair", "", Right::Administrator, "T10Click", Hidden},
    {K::Item, "WEB1", "Outils1", "WEB", "", Right::Always, "WEB1Click"},

    {K::Item, "Commandesenligne1", "", "Commandes en ligne", "", Right::Always, "Commandesenligne1Click", Hidden},

    // ---- Toolbar, left to right ----
    {K::Button, "BarBtn01", "", "Articles", "", Right::Articles, "F2Click"},
    {K::Button, "BarBtn02", "", "Fournisseurs", "", Right::Suppliers, "F4Click"},
    {K::Button, "BarBtn05", "", "Clients", "", Right::Customers, "F3Click"},
    {K::Spacer, "SCSpeedButton1", "", "", "", Right::Always, nullptr},
    {K::Button, "BarBtn03", "", "Achats", "", Right::Purchases, "FactAchat1Click"},
    {K::Button, "BarBtn04", "", "B.Com", "", Right::Purchases, "A1Click"},
    {K::Spacer, "SCSpeedButton2", "", "", "", Right::Always, nullptr},
    {K::Button, "BarBtn06", "", "&Ventes", "", Right::Sales, "FactVente1Click"},
    {K::Button, "webbtn", "", "WEB", "", Right::Always, "Commandesenligne1Click", WebOrders},
    {K::Button, "BarBtn09", "", "Factures", "", Right::DeliveryNotes, "BarBtn7Click"},
    {K::Button, "BarBtn08", "", "Proformas", "", Right::Quotes, "FactProformat1Click"},
    {K::Button, "BarBtn07", "", "Comptoir", "", Right::Counter, "SortieExeptioneles1Click"},
    {K::Spacer, "SCSpeedButton4", "", "", "", Right::Always, nullptr},
    {K::Button, "BarBtn10", "", "Frais", "", Right::Expenses, "F5Click"},
    {K::Spacer, "SCSpeedButton5", "", "", "", Right::Always, nullptr},
    {K::Button, "B00", "", "Frais", "", Right::Expenses, "F5Click", ZeroWidth},
    {K::Button, "BarBtn12", "", "&Q u i t t e r", "", Right::Always, "BarBtn12Click", Frame},

    // ---- Keys of the action list without an item of their own ----
    {K::Key, "Action1", "", "Copie du dossier de données", "Ctrl+S", Right::Administrator, "Action1Execute"},
    {K::Key, "Action2", "", "", "Alt+L", Right::Always, nullptr},
    {K::Key, "Action3", "", "", "Ctrl+Alt+C", Right::Always, nullptr},
};
// clang-format on

} // namespace

// The span takes its length from the array, so a new row needs no count to be updated. The array
// is constexpr with static storage: the span and the strings its rows point to stay valid for the
// whole run and may be kept. A row that stops at its handler gets NoFlag from the default in
// CommandRow. Flags combine, as in Hidden | NeverEnabled, which is 1 + 2 = 3, so one flag is
// tested with & and not with ==. Menus, separators, spacers and a few items and keys have a null
// handler, to be checked before it is used.
std::span<const CommandRow> commandTable() { return kTable; }

// Looks a row up by its component name, not by caption, key or handler: "F2" gives the Articles
// item, whereas "F2Click" gives null. The pointer is to the table's own row, so the caller may
// keep it and must not free it. The row tells only its own right: "Imprim11" has Right::Always
// although its menu E5 has Right::Administrator, so a caller that wants the whole condition has to
// look up each parent in turn until the parent is empty. The right belongs to the row and not to
// the handler: A1Click is under Administrator in A1 and under Purchases in BarBtn04.
const CommandRow *findCommand(const QString &name)
{
    // The loop variable has to be a reference because its address is returned: a copy would end
    // with the loop and leave the pointer dangling. The scan is linear since the rows are in
    // display order, not sorted by name; sorting them for a faster search would shuffle the menus
    // and the toolbar. "F1" is found on the third row, after Fichiers1 and Dossiers1, while
    // "BarBtn12" is reached only after the menu rows. The first match wins, so a second row given
    // a name already in use could not be found from here.
    for (const CommandRow &row : kTable) {
        // The comparison is exact and case-sensitive: "f2" does not find "F2". QLatin1String wraps
        // the row's char pointer without copying it, and it fits because the component names are
        // plain ASCII. Captions hold accented letters, as in "Societé", so this conversion should
        // not be borrowed for them: where the literals are UTF-8, an accented letter takes two
        // bytes and would be read as two characters. A component name added with an accent would
        // fail to match for the same reason.
        if (name == QLatin1String(row.name))
            return &row;
    }
    // Null means that no row bears this name, and callers must test for it before reading a field.
    // It differs from finding a row whose handler is null: "Action2" is found but has nothing to
    // run, while "Action2Execute" is not found at all. An empty name also ends here, since
    // separators and spacers have names too.
    return nullptr;
}

} // namespace gc::mainwindow
