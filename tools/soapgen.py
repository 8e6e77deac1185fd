#!/usr/bin/env python3
"""Turns a SOAP contract table (one per proxy unit) into the C++ of its unit: the
enumerations, the records with their value fields, specified flags, setters and
destructors, the descriptor tables, the port type and the guarded registration.

Table lines (a word starting with '#' starts a comment; indentation is free):
  unit <name>                               C++ namespace and file names
  role <role> <uri> [setting=<key>]         service, arrays, message, contract (prefix of CLR names);
                                            with setting= the URI is the setting's value when set,
                                            read when the unit registers
  form qualified|unqualified                elements in their record's namespace or in none
  interface <Name> guid=<g> ns=<ns> encoding=<e> action=<suffix of ns> style=document|rpc
            [returns=<suffix> ret-ns=<ns>]  every operation's return element and its registration
            [result=<name>]                 every operation's return element, named in full (optional)
                                            (several interfaces: each takes the ops that follow it;
                                            encoding=- names none, action=- registers an empty one)
  op <Name> <ResultType>|none               an operation, in slot order; its parameters follow:
    param <name> <Type> [var|out] [nillable] [unqualified] [ns=<ns>] [items=<name>]
  enum <Name> xml=<x> ns=<ns> : <value>...  wire names in ordinal order
  array <Name> item=<Type> xml=<x> ns=<ns>
  class <Name> xml=<x> ns=<ns> [extends=<TypeClass>]
                                            a type class; its elements follow, in wire order, after
                                            those of the type class it extends (declared before it),
                                            which keep their own namespace:
    el <name> <Type> req|nil|opt|optnil [items=<name>]
  elementclass <Name> of=<TypeClass>        shares the type class's XML name and namespace
  order [none]                              the registrations, in order, one per line
                                            (none: the types are declared, not registered):
    step <n>                                a registration routine of its own (optional)
    <Type>                                  RegisterXSInfo / RegisterXSClass
    items <TypeClass> <element>             RegisterExternalPropName
    inline <TypeClass>                      RegisterSerializeOptions: its arrays without a wrapper

A namespace is @service, @arrays, @message, a URI (with ':') or a CLR name, which
stands for the contract prefix followed by the name.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bindgen import write_if_changed as write  # noqa: E402

SIMPLE = {
    'string': ('String', 'QString'), 'int': ('Int', 'int32_t'), 'long': ('Long', 'int64_t'),
    'byte': ('Byte', 'uint8_t'), 'short': ('Short', 'int16_t'), 'double': ('Double', 'double'),
    'boolean': ('Boolean', 'bool'), 'decimal': ('Decimal', 'std::unique_ptr<soap::TXSDecimal>'),
    'dateTime': ('DateTime', 'std::unique_ptr<soap::TXSDateTime>'), 'anyType': ('AnyType', 'QVariant'),
    'xml': ('XmlDocument', 'soap::XmlDocument'),
}
VALUE_ITEMS = {'string': ('String', 'std::vector<QString>'), 'int': ('Int', 'std::vector<int32_t>'),
               'anyType': ('AnyType', 'std::vector<QVariant>'), 'byte': ('Byte', 'soap::ByteBody')}
OCC = {'req': 'Required', 'nil': 'Nillable', 'opt': 'Optional', 'optnil': 'OptionalNillable'}
CPP_KEYWORDS = {'and', 'or', 'not', 'class', 'struct', 'union', 'enum', 'default', 'delete', 'new', 'this',
                'template', 'typename', 'operator', 'private', 'public', 'protected', 'register', 'switch',
                'case', 'int', 'long', 'char', 'bool', 'true', 'false', 'return', 'namespace', 'using',
                'signed', 'unsigned', 'auto', 'do', 'for', 'while', 'if', 'else', 'goto', 'try', 'catch',
                'throw', 'volatile', 'const', 'static', 'extern', 'friend', 'virtual', 'inline', 'explicit',
                'export', 'mutable', 'typedef', 'sizeof', 'float', 'double', 'short', 'void', 'break',
                'continue', 'xor', 'bitand', 'bitor', 'compl', 'module', 'import', 'concept', 'requires'}


class TableError(Exception):
    pass


class Unit:
    @property
    def iface(self):
        return self.ifaces[0] if self.ifaces else None

    def __init__(self):
        self.name = None
        self.roles = {}
        self.qualified = True
        self.ifaces = []
        self.ops = []
        self.enums = {}
        self.arrays = {}
        self.classes = {}
        self.order = []  # list of steps, each a list of (line, what, args)
        self.unregistered = False
        self.lines = {}
        self.settings = {}   # role -> setting key
        self.buffers = []    # (role, suffix, default URI) of the namespaces read from settings


def fail(path, line, msg):
    raise TableError('%s:%d: %s' % (path, line, msg))


def kv(tokens, path, line, allowed):
    out = {}
    flags = []
    for t in tokens:
        if '=' in t:
            k, v = t.split('=', 1)
            if k not in allowed:
                fail(path, line, 'unknown key "%s"' % k)
            out[k] = v
        else:
            flags.append(t)
    return out, flags


def ident(path, line, name):
    if not re.match(r'^[^\W\d]\w*$', name) or name in CPP_KEYWORDS:
        fail(path, line, 'not a usable name: "%s"' % name)
    return name


def parse(path):
    u = Unit()
    cur_op = cur_cls = None
    in_order = False
    with open(path, encoding='utf-8') as f:
        for no, raw in enumerate(f, 1):
            words = []
            for w in raw.split():
                if w.startswith('#'):
                    break
                words.append(w)
            if not words:
                continue
            kw, rest = words[0], words[1:]
            if in_order:
                if kw == 'step':
                    if u.order[-1]:
                        u.order.append([])
                elif kw == 'items':
                    if len(rest) != 2:
                        fail(path, no, 'items needs a class and an element')
                    u.order[-1].append((no, 'items', rest))
                elif kw == 'inline':
                    if len(rest) != 1:
                        fail(path, no, 'inline needs a class')
                    u.order[-1].append((no, 'inline', rest))
                elif len(words) == 1:
                    u.order[-1].append((no, 'reg', [kw]))
                else:
                    fail(path, no, 'unexpected line in the order')
                continue
            if kw == 'unit':
                u.name = ident(path, no, rest[0])
            elif kw == 'role':
                d, flags = kv(rest[2:], path, no, {'setting'})
                if len(rest) < 2 or flags or rest[0] not in ('service', 'arrays', 'message', 'contract'):
                    fail(path, no, 'role needs a known role and a URI')
                u.roles[rest[0]] = rest[1]
                if 'setting' in d:
                    u.settings[rest[0]] = d['setting']
            elif kw == 'form':
                if rest not in (['qualified'], ['unqualified']):
                    fail(path, no, 'form is qualified or unqualified')
                u.qualified = rest[0] == 'qualified'
            elif kw == 'interface':
                d, flags = kv(rest[1:], path, no, {'guid', 'ns', 'encoding', 'action', 'style', 'returns', 'ret-ns', 'result'})
                for k in ('guid', 'ns', 'encoding', 'action', 'style'):
                    if k not in d:
                        fail(path, no, 'interface needs %s=' % k)
                if d['style'] not in ('document', 'rpc') or flags or ('result' in d and 'returns' in d):
                    fail(path, no, 'bad interface line')
                if any(i['name'] == rest[0] for i in u.ifaces):
                    fail(path, no, 'interface "%s" twice' % rest[0])
                u.ifaces.append(dict(name=ident(path, no, rest[0]), line=no, ops=[], **d))
                cur_op = cur_cls = None
            elif kw == 'op':
                if len(rest) != 2:
                    fail(path, no, 'op needs a name and a result type')
                if not u.ifaces:
                    fail(path, no, 'op before an interface')
                cur_op = dict(name=ident(path, no, rest[0]), result=rest[1], params=[], line=no)
                u.ops.append(cur_op)
                u.ifaces[-1]['ops'].append(cur_op)
                cur_cls = None
            elif kw == 'param':
                if not cur_op:
                    fail(path, no, 'param outside an op')
                d, flags = kv(rest[2:], path, no, {'ns', 'items'})
                bad = [x for x in flags if x not in ('var', 'out', 'nillable', 'unqualified')]
                if bad or len(rest) < 2:
                    fail(path, no, 'bad param line')
                cur_op['params'].append(dict(name=ident(path, no, rest[0]), type=rest[1], line=no,
                                             dir='Var' if 'var' in flags else 'Out' if 'out' in flags else 'In',
                                             nillable='nillable' in flags, unqualified='unqualified' in flags,
                                             ns=d.get('ns'), items=d.get('items')))
                if 'unqualified' in flags and 'ns' in d:
                    fail(path, no, 'an unqualified param takes no ns=')
            elif kw == 'enum':
                if ':' not in rest:
                    fail(path, no, 'enum needs ":" before its values')
                i = rest.index(':')
                d, flags = kv(rest[1:i], path, no, {'xml', 'ns'})
                vals = rest[i + 1:]
                if not vals or len(set(vals)) != len(vals) or flags:
                    fail(path, no, 'enum values missing or repeated')
                for v in vals:
                    ident(path, no, v)
                add(u, path, no, u.enums, rest[0], dict(name=rest[0], xml=d.get('xml', rest[0]), ns=need(d, 'ns', path, no), values=vals, line=no))
            elif kw == 'array':
                d, flags = kv(rest[1:], path, no, {'item', 'xml', 'ns'})
                add(u, path, no, u.arrays, rest[0], dict(name=rest[0], item=need(d, 'item', path, no), xml=d.get('xml', rest[0]), ns=need(d, 'ns', path, no), line=no))
            elif kw == 'class':
                d, flags = kv(rest[1:], path, no, {'xml', 'ns', 'extends'})
                cur_cls = dict(name=rest[0], xml=d.get('xml', rest[0]), ns=need(d, 'ns', path, no), els=[], base=None, line=no,
                               extends=d.get('extends'))
                add(u, path, no, u.classes, rest[0], cur_cls)
                cur_op = None
            elif kw == 'el':
                if not cur_cls:
                    fail(path, no, 'el outside a class')
                d, flags = kv(rest[2:], path, no, {'items'})
                if len(flags) != 1 or flags[0] not in OCC:
                    fail(path, no, 'el needs an occurrence (req, nil, opt, optnil)')
                if any(e['name'] == rest[0] for e in cur_cls['els']):
                    fail(path, no, 'element "%s" twice' % rest[0])
                cur_cls['els'].append(dict(name=ident(path, no, rest[0]), type=rest[1], occ=flags[0], items=d.get('items'), line=no))
            elif kw == 'elementclass':
                d, flags = kv(rest[1:], path, no, {'of'})
                add(u, path, no, u.classes, rest[0], dict(name=rest[0], base=need(d, 'of', path, no), els=[], line=no))
                cur_cls = None
            elif kw == 'order':
                if rest not in ([], ['none']):
                    fail(path, no, 'order takes nothing or "none"')
                u.unregistered = rest == ['none']
                in_order = True
                u.order.append([])
            else:
                fail(path, no, 'unknown line "%s"' % kw)
    if not u.name or not u.iface:
        fail(path, 1, 'a table needs unit and interface lines')
    check(u, path)
    return u


def need(d, k, path, no):
    if k not in d:
        fail(path, no, 'missing %s=' % k)
    return d[k]


def add(u, path, no, table, name, item):
    ident(path, no, name)
    if name in u.enums or name in u.arrays or name in u.classes:
        fail(path, no, 'name "%s" declared twice' % name)
    table[name] = item


def check(u, path):
    declared = []
    for c in u.classes.values():
        if c.get('extends'):
            x = c['extends']
            if x not in declared or u.classes[x]['base']:
                fail(path, c['line'], 'extends a type class not declared before it: "%s"' % x)
            own = {e['name'] for e in c['els']}
            for e in all_elements(u, u.classes[x]):
                if e['name'] in own:
                    fail(path, c['line'], 'element "%s" also in the type class it extends' % e['name'])
        declared.append(c['name'])
        if c['base']:
            b = u.classes.get(c['base'])
            if not b or b['base']:
                fail(path, c['line'], 'element class of an unknown type class "%s"' % c['base'])
            c['xml'], c['ns'] = b['xml'], b['ns']
        for e in c['els']:
            t = e['type']
            if t in u.arrays:
                if not e['items']:
                    fail(path, e['line'], 'array element without items=')
            elif e['items']:
                fail(path, e['line'], 'items= on an element that is no array')
            if t not in SIMPLE and t not in u.enums and t not in u.arrays and t not in u.classes:
                fail(path, e['line'], 'unknown type "%s"' % t)
            if t in u.classes and u.classes[t]['base']:
                fail(path, e['line'], 'an element names the type class, not "%s"' % t)
    for a in u.arrays.values():
        if a['item'] not in u.classes and a['item'] not in VALUE_ITEMS and a['item'] not in u.enums:
            fail(path, a['line'], 'unknown item type "%s"' % a['item'])
    for op in u.ops:
        for p in op['params'] + [dict(type=op['result'], line=op['line'])]:
            t = p['type']
            if t != 'none' and t not in SIMPLE and t not in u.enums and t not in u.arrays and t not in u.classes:
                fail(path, p['line'], 'unknown type "%s"' % t)
    # The registration order: each type once, and the rules the registry relies on.
    seen = {}
    pos = 0
    last_class = None
    for step in u.order:
        for no, what, args in step:
            if what == 'items':
                cls, el = args
                if cls != last_class:
                    fail(path, no, 'item names of %s must follow its registration directly' % cls)
                c = u.classes.get(cls)
                e = next((e for e in c['els'] if e['name'] == el), None) if c else None
                if not e or not e['items']:
                    fail(path, no, '%s has no array element %s' % (cls, el))
                continue
            if what == 'inline':
                c = u.classes.get(args[0])
                if not c or c['base'] or args[0] not in seen:
                    fail(path, no, 'inline names a type class registered before it')
                if not any(e['type'] in u.arrays for e in c['els']):
                    fail(path, no, '%s has no array element to write inline' % args[0])
                continue
            name = args[0]
            if name not in u.enums and name not in u.arrays and name not in u.classes:
                fail(path, no, 'unknown type "%s" in the order' % name)
            if name in seen:
                fail(path, no, '"%s" registered twice' % name)
            seen[name] = pos
            pos += 1
            last_class = name if name in u.classes and not u.classes[name]['base'] else None
            c = u.classes.get(name)
            if c and c['base'] and c['base'] not in seen:
                fail(path, no, 'element class %s before its type class' % name)
            if c and not c['base']:
                for e in c['els']:
                    if (e['type'] in u.enums or e['type'] in u.arrays) and e['type'] not in seen:
                        fail(path, no, '%s uses %s before its registration' % (name, e['type']))
    if u.unregistered and seen:
        fail(path, u.iface['line'], 'an order of none registers nothing')
    missing = [n for n in list(u.enums) + list(u.arrays) + list(u.classes) if n not in seen]
    if missing and not u.unregistered:
        fail(path, u.iface['line'], 'not in the order: ' + ', '.join(missing[:5]))


def ns_uri(u, ns):
    if ns.startswith('@'):
        role = ns[1:]
        if role not in u.roles:
            raise TableError('role %s not declared' % role)
        return u.roles[role]
    if ':' in ns:
        return ns
    return u.roles['contract'] + ns


def ns_role(u, ns):
    """The role and suffix of a namespace read from a setting, else None."""
    if ns.startswith('@'):
        role, suffix = ns[1:], ''
    elif ':' in ns:
        return None
    else:
        role, suffix = 'contract', ns
    if role not in u.settings:
        return None
    return role, suffix


def ns_c(u, ns):
    """The namespace as a C string expression (a buffer when it comes from a setting)."""
    r = ns_role(u, ns)
    if not r:
        return cstr(ns_uri(u, ns))
    key = (r[0], r[1], ns_uri(u, ns))
    if key not in u.buffers:
        u.buffers.append(key)
    return 'namespace%d' % (u.buffers.index(key) + 1)


def ns_q(u, ns):
    """The namespace as a QString expression."""
    c = ns_c(u, ns)
    return 'QString::fromUtf8(%s)' % c if c.startswith('namespace') else 'QStringLiteral(%s)' % c


def all_elements(u, c):
    """The elements in wire order, those of the extended type classes first, each with its class."""
    base = all_elements(u, u.classes[c['extends']]) if c.get('extends') else []
    return base + [dict(e, owner=c) for e in c['els']]


def cstr(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def field_type(u, t):
    if t in SIMPLE:
        return SIMPLE[t][1]
    if t in u.enums:
        return t
    if t in u.classes:
        return 'soap::Owned<%s>' % t
    a = u.arrays[t]
    if a['item'] in u.classes:
        return 'soap::RecordArray<%s>' % a['item']
    if a['item'] in u.enums:
        return 'soap::EnumArray<%s>' % a['item']
    return VALUE_ITEMS[a['item']][1]


def kind(u, t):
    if t in SIMPLE:
        return SIMPLE[t][0]
    if t in u.enums:
        return 'Enumeration'
    if t in u.classes:
        return 'Record'
    a = u.arrays[t]
    if a['item'] == 'byte':
        return 'ByteBody'
    return 'RecordArray' if a['item'] in u.classes else 'ValueArray'


def owned(u, t):
    return t in ('decimal', 'dateTime') or t in u.classes


def type_classes(u):
    return [c for c in u.classes.values() if not c['base']]


def gen_header(u):
    n = u.name
    w = ['// Generated by tools/soapgen.py from the contract table of %s; do not edit.' % n, '#pragma once',
         '#include "platform/net/SoapRio.h"', '', 'namespace %s {' % n, '']
    for e in u.enums.values():
        w.append('enum class %s : int32_t { %s };' % (e['name'], ', '.join(e['values'])))
        w.append('extern const soap::EnumInfo %s_info;' % e['name'])
    w.append('')
    for c in u.classes.values():
        w.append('class %s;' % c['name'])
    w.append('')
    for a in u.arrays.values():
        w.append('using %s = %s;' % (a['name'], field_type(u, a['name']) if a['item'] != 'byte' else 'soap::ByteBody'))
        w.append('extern const soap::ArrayInfo %s_info;' % a['name'])
    w.append('')
    for c in type_classes(u):
        w.append('class %s : public %s {' % (c['name'], c['extends'] or 'soap::TRemotable'))
        w.append('public:')
        w.append('    static const soap::ClassInfo info;')
        w.append('    const soap::ClassInfo& classInfo() const override;')
        if any(owned(u, e['type']) or kind(u, e['type']) == 'RecordArray' for e in c['els']):
            w.append('    ~%s() override;' % c['name'])
        for e in c['els']:
            ft = field_type(u, e['type'])
            init = '{}' if e['type'] in u.enums or e['type'] in ('int', 'long', 'byte', 'short', 'double', 'boolean') else ''
            w.append('    %s F%s%s;' % (ft, e['name'], init))
            if e['occ'] in ('opt', 'optnil'):
                w.append('    bool F%s_Specified = false;' % e['name'])
                k = kind(u, e['type'])
                if e['type'] in u.classes:
                    w.append('    // Takes the record; hands back the one it replaces.')
                    w.append('    std::unique_ptr<%s> Set%s(std::unique_ptr<%s> value);' % (e['type'], e['name'], e['type']))
                elif owned(u, e['type']) or k == 'RecordArray':
                    w.append('    %s Set%s(%s value);' % (ft, e['name'], ft))
                else:
                    w.append('    void Set%s(%s value) { F%s = std::move(value); F%s_Specified = true; }' % (e['name'], ft, e['name'], e['name']))
                w.append('    bool %s_Specified() const { return F%s_Specified; }' % (e['name'], e['name']))
        w.append('};')
        w.append('')
    for c in u.classes.values():
        if c['base']:
            w.append('class %s : public %s {' % (c['name'], c['base']))
            w.append('public:')
            w.append('    static const soap::ClassInfo info;')
            w.append('    const soap::ClassInfo& classInfo() const override;')
            w.append('};')
    w.append('')
    # The port types.
    for i in u.ifaces:
        w.append('extern const soap::InterfaceInfo %s_info;' % i['name'])
        w.append('')
        w.append('class %s {' % i['name'])
        w.append('public:')
        w.append('    static constexpr const char* guid = %s;' % cstr(i['guid']))
        w.append('    explicit %s(soap::HttpRio& rio) : rio_(rio) {}' % i['name'])
        for op in i['ops']:
            w.append('    %s %s(%s);' % (result_type(u, op['result']), op['name'], ', '.join(param_decl(u, p) for p in op['params'])))
        w.append('')
        w.append('private:')
        w.append('    soap::HttpRio& rio_;')
        w.append('};')
        w.append('')
    w.append('// The unit\'s contract entered into its registries; only the first call registers.')
    w.append('void Register%s();' % n)
    w.append('// Gives back the count the registration took; withdraws nothing.')
    w.append('void Unregister%s();' % n)
    w.append('std::span<const soap::ClassInfo* const> Classes();')
    w.append('std::span<const soap::EnumInfo* const> Enumerations();')
    w.append('std::span<const soap::ArrayInfo* const> Arrays();')
    w.append('inline constexpr const char* unitName = %s;' % cstr(n))
    if u.buffers:
        w.append('')
        w.append('// The namespaces taken from the settings when the unit registers (the contract\'s own by default).')
        w.append('inline constexpr int kNamespaceSize = 512;')
        for k in range(len(u.buffers)):
            w.append('extern char namespace%d[kNamespaceSize];' % (k + 1))
    w.append('')
    w.append('}  // namespace %s' % n)
    return '\n'.join(w) + '\n'


def result_type(u, t):
    if t == 'none':
        return 'void'
    if t in u.classes:
        return 'std::unique_ptr<%s>' % t
    if t in ('decimal', 'dateTime'):
        return SIMPLE[t][1]
    return field_type(u, t)


def param_decl(u, p):
    t = p['type']
    if p['dir'] != 'In':
        if t in u.classes:
            return 'std::unique_ptr<%s>& %s' % (t, p['name'])
        return '%s& %s' % (field_type(u, t), p['name'])
    if t in u.classes:
        return 'const %s* %s' % (t, p['name'])
    if t == 'decimal':
        return 'const soap::TXSDecimal* %s' % p['name']
    if t == 'dateTime':
        return 'const soap::TXSDateTime* %s' % p['name']
    if t in u.enums or t in ('int', 'long', 'byte', 'short', 'double', 'boolean'):
        return '%s %s' % (field_type(u, t), p['name'])
    return 'const %s& %s' % (field_type(u, t), p['name'])


def type_ref(u, t):
    """cls, en, array pointers of an element or parameter type."""
    cls = '&%s::info' % t if t in u.classes else 'nullptr'
    en = '&%s_info' % t if t in u.enums else 'nullptr'
    arr = '&%s_info' % t if t in u.arrays else 'nullptr'
    return cls, en, arr


def gen_classes(u, chunk):
    w = []
    for c in chunk:
        cn = c['name']
        w.append('const soap::ClassInfo& %s::classInfo() const { return info; }' % cn)
        if c['base']:
            w.append('const soap::ClassInfo %s::info = {%s, %s, %s, &%s::info, %s, {}, [] { return std::unique_ptr<soap::TRemotable>(new %s); }};' % (
                cn, cstr(cn), cstr(c['xml']), ns_c(u, c['ns']), c['base'], 'true' if u.qualified else 'false', cn))
            continue
        els = all_elements(u, c)
        if els:
            w.append('static const soap::ElementInfo %s_elements[] = {' % cn)
            for e in els:
                cls, en, arr = type_ref(u, e['type'])
                on = e['owner']['name']
                flag = '&soap::flag<&%s::F%s_Specified>' % (on, e['name']) if e['occ'] in ('opt', 'optnil') else 'nullptr'
                # An inherited element keeps the namespace of the class that declares it.
                ens = ', %s' % ns_c(u, e['owner']['ns']) if ns_uri(u, e['owner']['ns']) != ns_uri(u, c['ns']) else ''
                w.append('    {%s, soap::Kind::%s, soap::Occurrence::%s, %s, %s, %s, &soap::slot<&%s::F%s>, %s%s},' % (
                    cstr(e['name']), kind(u, e['type']), OCC[e['occ']], cls, en, arr, on, e['name'], flag, ens))
            w.append('};')
        w.append('const soap::ClassInfo %s::info = {%s, %s, %s, nullptr, %s, %s, [] { return std::unique_ptr<soap::TRemotable>(new %s); }};' % (
            cn, cstr(cn), cstr(c['xml']), ns_c(u, c['ns']), 'true' if u.qualified else 'false',
            '%s_elements' % cn if els else '{}', cn))
        arrays = [e for e in c['els'] if kind(u, e['type']) == 'RecordArray']
        objects = [e for e in c['els'] if owned(u, e['type'])]
        if arrays or objects:
            # Arrays of records first, position by position, then the objects, each in wire order.
            w.append('%s::~%s() {' % (cn, cn))
            for e in arrays:
                w.append('    for (auto& item : F%s.items) { auto released = std::move(item); }' % e['name'])
                w.append('    F%s.items.clear();' % e['name'])
            for e in objects:
                w.append('    { auto released = std::move(F%s); }' % e['name'])
            w.append('}')
        for e in c['els']:
            if e['occ'] not in ('opt', 'optnil'):
                continue
            ft = field_type(u, e['type'])
            if e['type'] in u.classes:
                w.append('std::unique_ptr<%s> %s::Set%s(std::unique_ptr<%s> value) {' % (e['type'], cn, e['name'], e['type']))
                w.append('    std::unique_ptr<%s> old = F%s.release();' % (e['type'], e['name']))
                w.append('    F%s = soap::Owned<%s>(std::move(value));' % (e['name'], e['type']))
            elif owned(u, e['type']) or kind(u, e['type']) == 'RecordArray':
                w.append('%s %s::Set%s(%s value) {' % (ft, cn, e['name'], ft))
                w.append('    %s old = std::move(F%s);' % (ft, e['name']))
                w.append('    F%s = std::move(value);' % e['name'])
            else:
                continue
            w.append('    F%s_Specified = true;' % e['name'])
            w.append('    return old;')
            w.append('}')
        w.append('')
    return w


def attrs(pairs):
    items = ['%s=\\"%s\\"' % (k, v) for k, v in pairs if v]
    return '"[%s]"' % ', '.join(items) if items else '""'


def attrs_q(u, pairs):
    """The attribute text of a registration as a QString expression; a namespace (a table
    name) read from a setting is joined in at run time."""
    if not any(k == 'Namespace' and v and ns_role(u, v) for k, v in pairs):
        return 'QStringLiteral(%s)' % attrs([(k, ns_uri(u, v) if k == 'Namespace' and v else v) for k, v in pairs])
    parts = []
    for k, v in pairs:
        if not v:
            continue
        if k == 'Namespace':
            parts.append('QStringLiteral("%s=\\"") + %s + QStringLiteral("\\"")' % (k, ns_q(u, v)))
        else:
            parts.append('QStringLiteral("%s=\\"%s\\"")' % (k, v))
    return 'QStringLiteral("[") + ' + ' + QStringLiteral(", ") + '.join(parts) + ' + QStringLiteral("]")'


def gen_register(u, steps_per_file):
    n = u.name
    w = []
    for i in u.ifaces:  # every namespace the routine reads, before its buffers are listed
        ns_c(u, i['ns'])
        for op in i['ops']:
            for p in op['params']:
                if p['ns']:
                    ns_c(u, p['ns'])
        if 'ret-ns' in i:
            ns_c(u, i['ret-ns'])
    w.append('namespace {')
    w.append('int initCount = 0;')
    if u.buffers:
        w.append('')
        w.append('// The setting\'s value followed by the suffix, when set and short enough; else the default stays.')
        w.append('void fromSetting(char* buffer, const char* key, const char* suffix) {')
        w.append('    const QByteArray base = core::Settings().value(QString::fromUtf8(key)).toString().trimmed().toUtf8();')
        w.append('    const QByteArray uri = base + suffix;')
        w.append('    if (base.isEmpty() || uri.size() >= kNamespaceSize) return;')
        w.append('    std::memcpy(buffer, uri.constData(), size_t(uri.size()) + 1);')
        w.append('}')
    w.append('}  // namespace')
    if u.buffers:
        w.append('')
        for k, (role, suffix, default) in enumerate(u.buffers):
            w.append('char namespace%d[kNamespaceSize] = %s;' % (k + 1, cstr(default)))
    w.append('')
    for si, step in enumerate(u.order):
        w.append('void registerTypes%d(soap::UnitRegistry& u);' % (si + 1))
    w.append('')
    w.append('void Register%s() {' % n)
    w.append('    if (initCount-- != 0) return;')
    for k, (role, suffix, default) in enumerate(u.buffers):
        w.append('    fromSetting(namespace%d, %s, %s);' % (k + 1, cstr(u.settings[role]), cstr(suffix)))
    w.append('    soap::UnitRegistry& u = soap::unitRegistry(QStringLiteral(%s));' % cstr(n))
    for i in u.ifaces:
        svc = ns_uri(u, i['ns'])
        enc = '' if i['encoding'] == '-' else i['encoding']
        w.append('    u.inv.RegisterInterface(%s_info, %s, {}, {}, %s);' % (i['name'], ns_q(u, i['ns']), 'QStringLiteral(%s)' % cstr(enc) if enc else '{}'))
        act = '' if i['action'] == '-' else svc + i['action']
        if act and ns_role(u, i['ns']):
            act_q = '%s + QStringLiteral(%s)' % (ns_q(u, i['ns']), cstr(i['action']))
        else:
            act_q = 'QStringLiteral(%s)' % cstr(act) if act else '{}'
        w.append('    u.inv.RegisterDefaultSOAPAction(%s_info, %s);' % (i['name'], act_q))
        if i['style'] == 'document':
            w.append('    u.inv.RegisterInvokeOptions(%s_info, soap::ioDocument);' % i['name'])
        for op in i['ops']:
            if 'returns' in i:
                ret = op['name'] + i['returns']
                w.append('    u.inv.RegisterMethodInfo(%s_info, QStringLiteral(%s), {}, QStringLiteral(%s), soap::mfOptional | soap::mfNillable);' % (
                    i['name'], cstr(op['name']), attrs([('ReturnName', ret)])))
            if 'result' in i:
                w.append('    u.inv.RegisterMethodInfo(%s_info, QStringLiteral(%s), {}, QStringLiteral(%s), soap::mfOptional);' % (
                    i['name'], cstr(op['name']), attrs([('ReturnName', i['result'])])))
            for p in op['params']:
                if not (p['nillable'] or p['unqualified'] or p['ns'] or p['items']):
                    continue
                a = attrs_q(u, [('Namespace', p['ns'] or ''), ('ArrayItemName', p['items'] or '')])
                fl = ' | '.join(f for f, on in (('soap::mfNillable', p['nillable']), ('soap::mfUnqualified', p['unqualified'])) if on)
                w.append('    u.inv.RegisterParamInfo(%s_info, QStringLiteral(%s), QStringLiteral(%s), {}, %s, %s);' % (
                    i['name'], cstr(op['name']), cstr(p['name']), a, fl or 'soap::mfNone'))
            if 'returns' in i:
                ret = op['name'] + i['returns']
                a = attrs_q(u, [('Namespace', i['ret-ns'] if 'ret-ns' in i else '')])
                w.append('    u.inv.RegisterParamInfo(%s_info, QStringLiteral(%s), QStringLiteral(%s), {}, %s, soap::mfNillable);' % (
                    i['name'], cstr(op['name']), cstr(ret), a))
    for si in range(len(u.order)):
        w.append('    registerTypes%d(u);' % (si + 1))
    w.append('}')
    w.append('')
    w.append('void Unregister%s() { ++initCount; }' % n)
    w.append('')
    # Lists of the unit's types, for whoever walks the metadata.
    # A unit without types of a kind has an empty list (no array of size 0).
    for info, fn, refs in (('ClassInfo', 'Classes', ['&%s::info' % c for c in u.classes]),
                           ('EnumInfo', 'Enumerations', ['&%s_info' % e for e in u.enums]),
                           ('ArrayInfo', 'Arrays', ['&%s_info' % a for a in u.arrays])):
        w.append('std::span<const soap::%s* const> %s() {' % (info, fn))
        if refs:
            w.append('    static const soap::%s* const all[] = {%s};' % (info, ', '.join(refs)))
            w.append('    return all;')
        else:
            w.append('    return {};')
        w.append('}')
    return w


def gen_steps(u, si, step):
    w = ['void registerTypes%d(soap::UnitRegistry&%s) {' % (si + 1, ' u' if step else '')]
    for no, what, args in step:
        if what == 'inline':
            w.append('    u.rem.RegisterSerializeOptions(%s::info, soap::xoInlineArrays);' % args[0])
            continue
        if what == 'items':
            c = u.classes[args[0]]
            e = next(e for e in c['els'] if e['name'] == args[1])
            w.append('    u.rem.RegisterExternalPropName(%s::info, QStringLiteral(%s), QStringLiteral(%s));' % (
                args[0], cstr(args[1]), attrs([('ArrayItemName', e['items'])])))
            continue
        name = args[0]
        if name in u.classes:
            c = u.classes[name]
            ext = c['xml'] if c['xml'] != name else ''
            w.append('    u.rem.RegisterXSClass(%s::info, %s, QStringLiteral(%s), %s, false, soap::ocDefault);' % (
                name, ns_q(u, c['ns']), cstr(name), 'QStringLiteral(%s)' % cstr(ext) if ext else '{}'))
        else:
            t = u.enums.get(name) or u.arrays.get(name)
            ext = t['xml'] if t['xml'] != name else ''
            w.append('    u.rem.RegisterXSInfo(%s_info, %s, QStringLiteral(%s), %s);' % (
                name, ns_q(u, t['ns']), cstr(name), 'QStringLiteral(%s)' % cstr(ext) if ext else '{}'))
    w.append('}')
    w.append('')
    return w


def gen_infos(u):
    w = []
    for e in u.enums.values():
        w.append('static const char* const %s_values[] = {%s};' % (e['name'], ', '.join(cstr(v) for v in e['values'])))
        w.append('const soap::EnumInfo %s_info = {%s, %s, %s, %s_values};' % (e['name'], cstr(e['name']), cstr(e['xml']), ns_c(u, e['ns']), e['name']))
    for a in u.arrays.values():
        item = a['item']
        if item in u.classes:
            ik, cls, en, ix = 'Record', '&%s::info' % item, 'nullptr', u.classes[item]['xml']
        elif item in u.enums:
            ik, cls, en, ix = 'Enumeration', 'nullptr', '&%s_info' % item, u.enums[item]['xml']
        else:
            ik, cls, en, ix = VALUE_ITEMS[item][0], 'nullptr', 'nullptr', item
        w.append('const soap::ArrayInfo %s_info = {%s, %s, %s, soap::Kind::%s, %s, %s, %s};' % (
            a['name'], cstr(a['name']), cstr(a['xml']), ns_c(u, a['ns']), ik, cls, en, cstr(ix)))
    w.append('')
    return w


def gen_port(u):
    w = []
    for i in u.ifaces:
        w += gen_port_of(u, i)
    return w


def gen_port_of(u, i):
    w = []
    m = '%s_methods' % i['name']
    for op in i['ops']:
        if op['params']:
            w.append('static const soap::ParamDesc %s_%s_params[] = {' % (i['name'], op['name']))
        for p in op['params']:
            cls, en, arr = type_ref(u, p['type'])
            w.append('    {%s, soap::Kind::%s, %s, %s, %s, soap::ParamDir::%s},' % (cstr(p['name']), kind(u, p['type']), cls, en, arr, p['dir']))
        if op['params']:
            w.append('};')
    w.append('static const soap::MethodDesc %s[] = {' % m)
    for op in i['ops']:
        params = '%s_%s_params' % (i['name'], op['name']) if op['params'] else '{}'
        if op['result'] == 'none':
            res = '{"", soap::Kind::String, nullptr, nullptr, nullptr, soap::ParamDir::Out}'
        else:
            cls, en, arr = type_ref(u, op['result'])
            res = '{"", soap::Kind::%s, %s, %s, %s, soap::ParamDir::Out}' % (kind(u, op['result']), cls, en, arr)
        w.append('    {%s, %s, %s, %s},' % (cstr(op['name']), params, 'false' if op['result'] == 'none' else 'true', res))
    w.append('};')
    w.append('const soap::InterfaceInfo %s_info = {%s, %s, %s};' % (i['name'], cstr(i['name']), cstr(i['guid']), m))
    w.append('')
    for k, op in enumerate(i['ops']):
        w.append('%s %s::%s(%s) {' % (result_type(u, op['result']), i['name'], op['name'], ', '.join(param_decl(u, p) for p in op['params'])))
        args = []
        for p in op['params']:
            t = p['type']
            if p['dir'] == 'In' and t in u.enums:
                w.append('    int32_t %s_ordinal = int32_t(%s);' % (p['name'], p['name']))
                args.append('&%s_ordinal' % p['name'])
            elif p['dir'] == 'In' and t in u.classes:
                args.append('const_cast<soap::TRemotable*>(static_cast<const soap::TRemotable*>(%s))' % p['name'])
            elif p['dir'] == 'In' and t in ('decimal', 'dateTime'):
                args.append('const_cast<void*>(static_cast<const void*>(%s))' % p['name'])
            elif p['dir'] == 'In' and kind(u, t) == 'RecordArray':
                args.append('const_cast<soap::RecordArrayBase*>(static_cast<const soap::RecordArrayBase*>(&%s))' % p['name'])
            elif p['dir'] == 'In' and kind(u, t) == 'ValueArray' and u.arrays[t]['item'] in u.enums:
                args.append('const_cast<soap::EnumArrayBase*>(static_cast<const soap::EnumArrayBase*>(&%s))' % p['name'])
            elif p['dir'] == 'In':
                args.append('const_cast<void*>(static_cast<const void*>(&%s))' % p['name'])
            elif t in u.enums:
                fail_gen('var/out enumeration parameters are not supported')
            else:
                args.append('soap::canonical(%s)' % p['name'])
        if args:
            w.append('    void* const args[] = {%s};' % ', '.join(args))
        argspan = 'args' if args else 'soap::Args{}'
        r = op['result']
        if r == 'none':
            w.append('    rio_.invoke(unitName, %s_info, %s[%d], %s, nullptr);' % (i['name'], m, k, argspan))
        elif r in u.classes:
            w.append('    std::unique_ptr<soap::TRemotable> result;')
            w.append('    rio_.invoke(unitName, %s_info, %s[%d], %s, &result);' % (i['name'], m, k, argspan))
            w.append('    return std::unique_ptr<%s>(static_cast<%s*>(result.release()));' % (r, r))
        else:
            w.append('    %s result{};' % result_type(u, r))
            w.append('    rio_.invoke(unitName, %s_info, %s[%d], %s, soap::canonical(result));' % (i['name'], m, k, argspan))
            w.append('    return result;')
        w.append('}')
        w.append('')
    return w


def fail_gen(msg):
    raise TableError(msg)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('table')
    ap.add_argument('outdir')
    ap.add_argument('--include-prefix', default='')
    ap.add_argument('--parts', type=int, default=4, help='source files for the records')
    a = ap.parse_args()
    try:
        u = parse(a.table)
        n = u.name
        inc = (a.include_prefix + '/' if a.include_prefix else '') + n + '.h'
        head = ['// Generated by tools/soapgen.py from the contract table of %s; do not edit.' % n,
                '#include "%s"' % inc, '', 'namespace %s {' % n, '']
        tail = ['}  // namespace %s' % n, '']
        # The bodies first: they name the namespace buffers the header declares.
        classes = list(u.classes.values())
        size = (len(classes) + a.parts - 1) // a.parts
        bodies = []
        for k in range(a.parts):
            body = gen_classes(u, classes[k * size:(k + 1) * size])
            if k == 0:
                body = gen_infos(u) + body
            bodies.append(body)
        steps = []
        for si, step in enumerate(u.order):
            steps += gen_steps(u, si, step)
        reg = gen_register(u, 1) + steps
        reg_head = head
        if u.buffers:
            reg_head = head[:2] + ['#include "platform/core/Settings.h"', '', '#include <cstring>'] + head[2:]
        port = gen_port(u)
        os.makedirs(a.outdir, exist_ok=True)
        write(os.path.join(a.outdir, n + '.h'), gen_header(u))
        for k, body in enumerate(bodies):
            write(os.path.join(a.outdir, '%s_types%d.cpp' % (n, k + 1)), '\n'.join(head + body + tail))
        write(os.path.join(a.outdir, n + '_register.cpp'), '\n'.join(reg_head + reg + tail))
        write(os.path.join(a.outdir, n + '_port.cpp'), '\n'.join(head + port + tail))
    except TableError as e:
        print(e, file=sys.stderr)
        sys.exit(1)


if __name__ == '__main__':
    main()
