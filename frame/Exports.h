#pragma once
// The library's C entry points, as the host calls them: the frame's own and the print exports.
#include "frame/ExportList.h"

class QObject;
namespace db { class Connection; }
namespace dotmatrix { class TRDprint; }

#define PALUN_EXPORT extern "C" __attribute__((visibility("default")))

// Hands the host's open session to the library; the first and third arguments are not read.
PALUN_EXPORT void DBSync(void* unused1, db::Connection* hostHandle, void* unused2);
PALUN_EXPORT void LibExit();
// Each subsystem declares its own entry points in its folder (entry/Exports.h).

#define PALUN_DECLARE_PRINT_EXPORT(exp, layout) \
    PALUN_EXPORT void exp(QObject* owner, dotmatrix::TRDprint* report, double sequencialNotaEntrada);
PALUN_PRINT_EXPORTS(PALUN_DECLARE_PRINT_EXPORT)
#undef PALUN_DECLARE_PRINT_EXPORT

// Pointer types for dlsym.
using TDBSync = void (*)(void*, db::Connection*, void*);
using TLibExit = void (*)();
using TExportacaoImpressao = void (*)(QObject*, dotmatrix::TRDprint*, double);
