#pragma once
// The session's rights as the browse lists and record details read them on each entry.
struct DireitosSessao {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Asks the server on Data_Base; a failure raises to the caller.
DireitosSessao LeDireitosSessao();
