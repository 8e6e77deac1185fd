#pragma once
// What the proxy suites share to look at records: the children a written record holds,
// and a record that notes its own release.
#include <QByteArray>
#include <QStringList>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <vector>

namespace proxytest {

// The names of the root element's children, in order.
inline QStringList children(const QByteArray& xml) {
    QStringList out;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) return {"<not xml>"};
    for (xmlNode* c = xmlDocGetRootElement(doc)->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out << QString::fromUtf8(reinterpret_cast<const char*>(c->name));
    xmlFreeDoc(doc);
    return out;
}

using Log = std::vector<std::string>;

// A record of type T that writes its name into the log when it is released.
template <class T>
struct Probe : T {
    Probe(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Probe() override { log_.push_back(name_); }
    Log& log_;
    std::string name_;
};

template <class T>
std::unique_ptr<T> probe(Log& log, std::string name) {
    return std::make_unique<Probe<T>>(log, std::move(name));
}

}  // namespace proxytest
