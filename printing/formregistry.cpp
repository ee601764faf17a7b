// The forms by class name: the table every family fills with its forms, and the one place that
// knows every family, so that the builder of printing/frame knows none of them.
#include "printing/frame/documentform.h"
#include "printing/invoices/invoiceforms.h"
#include "printing/notes/counterforms.h"
#include "printing/notes/deliveryforms.h"
#include "printing/notes/receiptforms.h"
#include "printing/purchases/purchaseforms.h"
#include "printing/side_documents/sidedocforms.h"

#include <QHash>

namespace gc::printing {

namespace {

QHash<QString, DocumentFormFactory> &formTable()
{
    static QHash<QString, DocumentFormFactory> forms;
    return forms;
}

QHash<QString, DocumentFormFactory> &registry()
{
    static const bool known = [] {
        // Every described family, once.
        registerInvoiceForms();
        registerDeliveryForms();
        registerCounterForms();
        registerReceiptForms();
        registerPurchaseForms();
        registerSideDocumentForms();
        return true;
    }();
    (void)known;
    return formTable();
}

} // namespace

void registerDocumentForm(const QString &className, DocumentFormFactory factory)
{
    formTable().insert(className.toUpper(), std::move(factory));
}

std::unique_ptr<DocumentForm> createDocumentForm(const QString &className, core::TData1 &data)
{
    const auto it = registry().constFind(className.toUpper());
    if (it == registry().constEnd())
        return nullptr;
    return (*it)(data);
}

namespace {
// "<class>.QuickRep1" names the first report of a form registered under its class alone.
QString firstReportClass(const QString &name)
{
    static const QLatin1String first(".QUICKREP1");
    const QString upper = name.toUpper();
    return upper.endsWith(first) ? upper.chopped(first.size()) : QString();
}
} // namespace

bool hasDocumentForm(const QString &className)
{
    if (registry().contains(className.toUpper()))
        return true;
    const QString base = firstReportClass(className);
    return !base.isEmpty() && registry().contains(base);
}

QStringList documentFormNames()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

std::unique_ptr<DocumentForm> createDocumentForm(const QString &className, core::TData1 &data,
                                                 const QString &reportName)
{
    if (reportName.isEmpty())
        return createDocumentForm(className, data);
    const QString name = className + u'.' + reportName;
    if (auto form = createDocumentForm(name, data))
        return form;
    const QString base = firstReportClass(name);
    return base.isEmpty() ? nullptr : createDocumentForm(base, data);
}

} // namespace gc::printing
