#!/usr/bin/env python3
"""Turns a binding table (one per document layout) into the C++ classes of
its unit: one node class per element type, a list class per repeated child,
thin accessors over platform/xml, and the root function.

Table lines (indentation is free, a word starting with '#' starts a comment):
  unit <name>                           the C++ namespace; also the file name
  namespace <alias> <uri>               a namespace the table refers to
  root <function> <tag> <Type> <alias>  the root function binding the document element
  type <Type>                           an element type; its members follow, in order:
    attr <name>                         text attribute
    text <tag>                          text element
    child <tag> <Type> [ns=<alias>]     child node of that type (registered under the tag)
    list <tag> <Type> [as <ListType>]   repeated child, list <Type>List unless named
    textlist <tag> [as <ListType>]      repeated text element, list <Tag>List unless named
  type <Type> items <tag> <ItemType>    an element that is itself a list of one child
  type <Type> textitems <tag>           the same, with text items
  listread <name>                       the item read of every list is <name>(int) in place of
                                        Get_Item; an element collection has it beside Get_<Tag>
  classlist                             the unit also lists its classes (Classes())
"""
import argparse
import re
import sys
from dataclasses import dataclass, field


class TableError(Exception):
    pass


@dataclass
class Member:
    kind: str        # attr, text, child, list, textlist
    tag: str
    type: str = ""   # element type of a child or list item
    ns: str = ""     # namespace alias of a child registered outside the parent's
    list_type: str = ""
    line: int = 0


@dataclass
class Type:
    name: str
    line: int
    members: list = field(default_factory=list)
    items_kind: str = ""  # "", "items" or "textitems"
    item_tag: str = ""
    item_type: str = ""


@dataclass
class ListType:
    name: str
    item_tag: str
    item_type: str   # "" for text items


@dataclass
class Unit:
    name: str = ""
    namespaces: dict = field(default_factory=dict)
    root: tuple = ()
    types: dict = field(default_factory=dict)
    lists: dict = field(default_factory=dict)
    list_read: str = ""   # name of the item read of lists, "" for Get_Item
    class_list: bool = False


COMMENT = re.compile(r"(^|\s)#.*")  # a '#' inside a word (a namespace URI) is no comment
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TAG = re.compile(r"^[A-Za-z_][A-Za-z0-9_.\-]*$")


def prop(tag):
    """A property is named after its tag with the first letter in upper case."""
    return tag[0].upper() + tag[1:]


def parse(path):
    unit = Unit()
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            words = COMMENT.sub("", raw).split()
            if not words:
                continue

            def fail(message):
                raise TableError(f"{path}:{number}: {message}")

            def need(count):
                if len(words) != count:
                    fail(f"'{words[0]}' takes {count - 1} words")

            head = words[0]
            if head == "unit":
                need(2)
                unit.name = words[1]
            elif head == "namespace":
                need(3)
                unit.namespaces[words[1]] = words[2]
            elif head == "listread":
                need(2)
                if not IDENT.match(words[1]):
                    fail(f"bad read name {words[1]}")
                unit.list_read = words[1]
            elif head == "classlist":
                need(1)
                unit.class_list = True
            elif head == "root":
                need(5)
                unit.root = (words[1], words[2], words[3], words[4], number)
            elif head == "type":
                if len(words) not in (2, 4, 5):
                    fail("type <Type> [items <tag> <ItemType> | textitems <tag>]")
                name = words[1]
                if not IDENT.match(name):
                    fail(f"bad type name {name}")
                if name in unit.types:
                    fail(f"type {name} declared twice")
                current = Type(name, number)
                if len(words) > 2:
                    kind = words[2]
                    if kind == "items" and len(words) == 5:
                        current.items_kind, current.item_tag, current.item_type = kind, words[3], words[4]
                    elif kind == "textitems" and len(words) == 4:
                        current.items_kind, current.item_tag = kind, words[3]
                    else:
                        fail("type <Type> items <tag> <ItemType> | textitems <tag>")
                unit.types[name] = current
            elif head in ("attr", "text", "child", "list", "textlist"):
                if current is None:
                    fail(f"'{head}' outside a type")
                rest = words[1:]
                member = Member(head, rest[0] if rest else "", line=number)
                if not rest or not TAG.match(member.tag):
                    fail(f"'{head}' needs a tag")
                if head in ("attr", "text"):
                    need(2)
                elif head == "child":
                    if len(rest) not in (2, 3):
                        fail("child <tag> <Type> [ns=<alias>]")
                    member.type = rest[1]
                    if len(rest) == 3:
                        if not rest[2].startswith("ns="):
                            fail("child <tag> <Type> [ns=<alias>]")
                        member.ns = rest[2][3:]
                elif head == "list":
                    if len(rest) == 2:
                        member.type = rest[1]
                        member.list_type = rest[1] + "List"
                    elif len(rest) == 4 and rest[2] == "as":
                        member.type, member.list_type = rest[1], rest[3]
                    else:
                        fail("list <tag> <Type> [as <ListType>]")
                else:
                    if len(rest) == 1:
                        member.list_type = prop(member.tag) + "List"
                    elif len(rest) == 3 and rest[1] == "as":
                        member.list_type = rest[2]
                    else:
                        fail("textlist <tag> [as <ListType>]")
                if any(m.tag == member.tag and (m.kind == "attr") == (head == "attr") for m in current.members):
                    fail(f"{member.tag} twice in {current.name}")
                current.members.append(member)
            else:
                fail(f"unknown line '{head}'")
    check(path, unit)
    return unit


def check(path, unit):
    def fail(line, message):
        raise TableError(f"{path}:{line}: {message}")

    if not unit.name or not IDENT.match(unit.name):
        raise TableError(f"{path}: no unit")
    if not unit.root:
        raise TableError(f"{path}: no root")
    function, tag, root_type, alias, line = unit.root
    if root_type not in unit.types:
        fail(line, f"unknown root type {root_type}")
    if alias not in unit.namespaces:
        fail(line, f"unknown namespace {alias}")
    used = {root_type}
    for t in unit.types.values():
        if t.items_kind == "items":
            if t.item_type not in unit.types:
                fail(t.line, f"unknown type {t.item_type}")
            used.add(t.item_type)
        for m in t.members:
            if m.kind in ("child", "list"):
                if m.type not in unit.types:
                    fail(m.line, f"unknown type {m.type}")
                used.add(m.type)
            if m.ns and m.ns not in unit.namespaces:
                fail(m.line, f"unknown namespace {m.ns}")
            if m.kind in ("list", "textlist"):
                wanted = ListType(m.list_type, m.tag, m.type)
                known = unit.lists.get(m.list_type)
                if known and (known.item_tag, known.item_type) != (wanted.item_tag, wanted.item_type):
                    fail(m.line, f"list {m.list_type} holds {known.item_tag} elsewhere")
                if m.list_type in unit.types:
                    fail(m.line, f"list {m.list_type} is also a type")
                unit.lists[m.list_type] = wanted
    for t in unit.types.values():
        if t.name not in used:
            fail(t.line, f"type {t.name} is bound nowhere")


# ---- output ----

def cls(name):
    return "TXML" + name


def iface(name):
    return "IXML" + name


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def list_read(unit):
    return unit.list_read or "Get_Item"


def item_reads(unit, t):
    """The item reads of an element collection: named after its item tag, and the lists' name when the unit gives one."""
    return [f"Get_{prop(t.item_tag)}"] + ([unit.list_read] if unit.list_read else [])


def ns_arg(unit, m):
    return f", {ns_const(m.ns)}" if m.ns else ""


def ns_const(alias):
    return "kNs_" + re.sub(r"\W", "_", alias)


def registrations(t):
    """Child tags and their classes, in document order, one per tag and namespace."""
    regs, seen = [], set()
    for m in t.members:
        if m.kind in ("child", "list") and (m.tag, m.ns) not in seen:
            seen.add((m.tag, m.ns))
            regs.append((m.tag, m.ns, m.type))
    if t.items_kind == "items":
        regs.append((t.item_tag, "", t.item_type))
    return regs


def check_registrations(path, unit):
    for t in unit.types.values():
        bound = {}
        for m in t.members:
            if m.kind in ("child", "list"):
                key = (m.tag, m.ns)
                if key in bound and bound[key] != m.type:
                    raise TableError(f"{path}:{m.line}: {m.tag} bound to {bound[key]} and {m.type} in {t.name}")
                bound[key] = m.type


def header(unit, table_name):
    out = []
    w = out.append
    w(f"#pragma once")
    w(f"// Generated by tools/bindgen.py from {table_name}; do not edit.")
    w(f"// Every IXML name is the node class of the same TXML name: the cast to an")
    w(f"// interface is the cast to its class (xml::Cast).")
    w(f'#include "platform/xml/XmlCollection.h"')
    w(f'#include "platform/xml/XmlDocument.h"')
    w(f"#include <QString>")
    w(f"#include <memory>")
    if unit.class_list:
        w(f"#include <vector>")
    w("")
    w(f"namespace {unit.name} {{")
    w("")
    names = list(unit.lists) + list(unit.types)
    for n in names:
        w(f"class {cls(n)};")
        w(f"using {iface(n)} = {cls(n)};")
    w("")
    for lt in unit.lists.values():
        w(f"class {cls(lt.name)} final : public xml::TXMLNodeCollection {{")
        w("public:")
        w("    static const xml::NodeClass Class;")
        if lt.item_type:
            item = iface(lt.item_type)
            w(f"    {item}* Add();")
            w(f"    {item}* Insert(int index);")
            w(f"    {item}* {list_read(unit)}(int index);")
        else:
            w("    xml::IXMLNode* Add(const QString& value);")
            w("    xml::IXMLNode* Insert(int index, const QString& value);")
            w(f"    QString {list_read(unit)}(int index);")
        w("};")
        w("")
    for t in unit.types.values():
        base = "xml::TXMLNodeCollection" if t.items_kind else "xml::TXMLNode"
        w(f"class {cls(t.name)} final : public {base} {{")
        w("public:")
        w("    static const xml::NodeClass Class;")
        attrs = [m for m in t.members if m.kind == "attr"]
        elems = [m for m in t.members if m.kind != "attr"]
        for m in attrs:
            w(f"    QString Get_{prop(m.tag)}();")
        if t.items_kind == "items":
            for read in item_reads(unit, t):
                w(f"    {iface(t.item_type)}* {read}(int index);")
        elif t.items_kind == "textitems":
            for read in item_reads(unit, t):
                w(f"    QString {read}(int index);")
        for m in elems:
            if m.kind == "text":
                w(f"    QString Get_{prop(m.tag)}();")
            elif m.kind == "child":
                w(f"    {iface(m.type)}* Get_{prop(m.tag)}();")
            else:
                w(f"    {iface(m.list_type)}* Get_{prop(m.tag)}();")
        for m in attrs + [m for m in elems if m.kind == "text"]:
            w(f"    void Set_{prop(m.tag)}(const QString& value);")
        if t.items_kind == "items":
            w(f"    {iface(t.item_type)}* Add();")
            w(f"    {iface(t.item_type)}* Insert(int index);")
        elif t.items_kind == "textitems":
            w("    xml::IXMLNode* Add(const QString& value);")
            w("    xml::IXMLNode* Insert(int index, const QString& value);")
        lists = [m for m in elems if m.kind in ("list", "textlist")]
        if lists or t.items_kind:
            w("")
            w("protected:")
            w("    void AfterConstruction() override;")
        if lists:
            w("")
            w("private:")
            for m in lists:
                w(f"    std::unique_ptr<{cls(m.list_type)}> F{prop(m.tag)};")
        w("};")
        w("")
    function, tag, root_type, alias, _ = unit.root
    w(f"// Binds the document element {tag} of the document (activated when it is not).")
    w(f"{iface(root_type)}* {function}(xml::IXMLDocument& document);")
    w("")
    if unit.class_list:
        w("// Every node class of the unit, the lists first, each once.")
        w("const std::vector<const xml::NodeClass*>& Classes();")
        w("")
    w(f"}}  // namespace {unit.name}")
    return "\n".join(out) + "\n"


def source(unit, table_name, include):
    out = []
    w = out.append
    w(f"// Generated by tools/bindgen.py from {table_name}; do not edit.")
    w(f'#include "{include}"')
    w("")
    w(f"namespace {unit.name} {{")
    w("")
    w("namespace {")
    for alias, uri in unit.namespaces.items():
        w(f"constexpr const char* {ns_const(alias)} = {cstr(uri)};")
    w("}  // namespace")
    w("")
    for lt in unit.lists.values():
        c = cls(lt.name)
        w(f"const xml::NodeClass {c}::Class{{{cstr(c)}, {cstr(iface(lt.name))}, &xml::createNode<{c}>, nullptr, 0}};")
        if lt.item_type:
            item = cls(lt.item_type)
            w(f"{item}* {c}::Add() {{ return addItem<{item}>(-1); }}")
            w(f"{item}* {c}::Insert(int index) {{ return addItem<{item}>(index); }}")
            w(f"{item}* {c}::{list_read(unit)}(int index) {{ return item<{item}>(index); }}")
        else:
            w(f"xml::IXMLNode* {c}::Add(const QString& value) {{ return AddTextItem(-1, value); }}")
            w(f"xml::IXMLNode* {c}::Insert(int index, const QString& value) {{ return AddTextItem(index, value); }}")
            w(f"QString {c}::{list_read(unit)}(int index) {{ return ItemText(index); }}")
        w("")
    for t in unit.types.values():
        c = cls(t.name)
        regs = registrations(t)
        if regs:
            w(f"static constexpr xml::ChildRegistration k{t.name}Children[] = {{")
            for tag, ns, typ in regs:
                w(f"    {{{cstr(tag)}, {ns_const(ns) if ns else 'nullptr'}, &{cls(typ)}::Class}},")
            w("};")
            w(f"const xml::NodeClass {c}::Class{{{cstr(c)}, {cstr(iface(t.name))}, &xml::createNode<{c}>, k{t.name}Children, {len(regs)}}};")
        else:
            w(f"const xml::NodeClass {c}::Class{{{cstr(c)}, {cstr(iface(t.name))}, &xml::createNode<{c}>, nullptr, 0}};")
        lists = [m for m in t.members if m.kind in ("list", "textlist")]
        if lists or t.items_kind:
            w(f"void {c}::AfterConstruction() {{")
            for m in lists:
                item = f"&{cls(m.type)}::Class" if m.kind == "list" else "nullptr"
                w(f"    F{prop(m.tag)} = makeList<{cls(m.list_type)}>({cstr(m.tag)}, {item});")
            if t.items_kind:
                w(f"    SetItemTag({cstr(t.item_tag)});")
                w(f"    SetItemClass({('&' + cls(t.item_type) + '::Class') if t.items_kind == 'items' else 'nullptr'});")
            w(f"    TXMLNode::AfterConstruction();")
            w("}")
        for m in t.members:
            p = prop(m.tag)
            if m.kind == "attr":
                w(f"QString {c}::Get_{p}() {{ return attributeText({cstr(m.tag)}); }}")
                w(f"void {c}::Set_{p}(const QString& value) {{ setAttributeText({cstr(m.tag)}, value); }}")
            elif m.kind == "text":
                w(f"QString {c}::Get_{p}() {{ return childText({cstr(m.tag)}); }}")
                w(f"void {c}::Set_{p}(const QString& value) {{ setChildText({cstr(m.tag)}, value); }}")
            elif m.kind == "child":
                w(f"{cls(m.type)}* {c}::Get_{p}() {{ return child<{cls(m.type)}>({cstr(m.tag)}{ns_arg(unit, m)}); }}")
            else:
                w(f"{cls(m.list_type)}* {c}::Get_{p}() {{ return F{p}.get(); }}")
        if t.items_kind == "items":
            item = cls(t.item_type)
            for read in item_reads(unit, t):
                w(f"{item}* {c}::{read}(int index) {{ return item<{item}>(index); }}")
            w(f"{item}* {c}::Add() {{ return addItem<{item}>(-1); }}")
            w(f"{item}* {c}::Insert(int index) {{ return addItem<{item}>(index); }}")
        elif t.items_kind == "textitems":
            for read in item_reads(unit, t):
                w(f"QString {c}::{read}(int index) {{ return ItemText(index); }}")
            w(f"xml::IXMLNode* {c}::Add(const QString& value) {{ return AddTextItem(-1, value); }}")
            w(f"xml::IXMLNode* {c}::Insert(int index, const QString& value) {{ return AddTextItem(index, value); }}")
        w("")
    function, tag, root_type, alias, _ = unit.root
    rc = cls(root_type)
    w(f"{rc}* {function}(xml::IXMLDocument& document) {{")
    w(f"    return xml::Cast<{rc}>(document.GetDocBinding(QStringLiteral({cstr(tag)}), {rc}::Class, QString::fromUtf8({ns_const(alias)})));")
    w("}")
    w("")
    if unit.class_list:
        w("const std::vector<const xml::NodeClass*>& Classes() {")
        w("    static const std::vector<const xml::NodeClass*> classes{")
        for n in list(unit.lists) + list(unit.types):
            w(f"        &{cls(n)}::Class,")
        w("    };")
        w("    return classes;")
        w("}")
        w("")
    w(f"}}  // namespace {unit.name}")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("table")
    ap.add_argument("outdir")
    ap.add_argument("--include-prefix", default="", help="folder of the header as the sources include it")
    args = ap.parse_args()
    try:
        unit = parse(args.table)
        check_registrations(args.table, unit)
    except TableError as e:
        print(f"bindgen: {e}", file=sys.stderr)
        return 1
    stem = args.table.replace("\\", "/").rsplit("/", 1)[-1].rsplit(".", 1)[0]
    if stem != unit.name:
        print(f"bindgen: {args.table}: unit {unit.name} must be in {unit.name}.table", file=sys.stderr)
        return 1
    table_name = "/".join(p for p in (args.include_prefix, stem + ".table") if p)
    include = "/".join(p for p in (args.include_prefix, stem + ".h") if p)
    write_if_changed(f"{args.outdir}/{stem}.h", header(unit, table_name))
    write_if_changed(f"{args.outdir}/{stem}.cpp", source(unit, table_name, include))
    return 0


if __name__ == "__main__":
    sys.exit(main())
