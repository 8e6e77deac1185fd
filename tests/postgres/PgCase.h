#pragma once
// Shared by the suites on the throwaway PostgreSQL cluster.
#include "tests/support/PgCluster.h"

#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "tests/support/ImprimeTexto.h"

#include <gtest/gtest.h>

namespace pgcase {

// Skips the test when the test command did not start a cluster for it.
#define PALUN_NEEDS_CLUSTER()                                                                         \
    do {                                                                                              \
        if (!testing_support::PgDatabase::available()) GTEST_SKIP() << "no PostgreSQL cluster (ctest -L postgres starts one)"; \
    } while (0)

// A value as the cases write it: "<null>", a date as yyyy-MM-dd hh:mm:ss, a number in its shortest form.
inline QString shown(const core::Variant& v) {
    if (core::VarIsNull(v)) return QStringLiteral("<null>");
    if (core::VarIsDate(v)) return v.value<core::TDateTime>().toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

}  // namespace pgcase
