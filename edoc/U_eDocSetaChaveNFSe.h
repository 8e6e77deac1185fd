#pragma once
// The key of an NF-S-e that the city hall's reply lacked, typed by the user from the city hall's
// consult and written with its protocol into the manager's own NFS-e table ("TspdNFSe") over a
// connection of its own. That connection is opt-in: the setting EDoc/NFSe/BancoManager names its
// Driver, Banco and Usuario, its password is the secret setting EDoc/NFSe/BancoManagerSenha.
// Without them the key is refused and the dialog stays.
#include "frame/forms/C_Filter.h"

namespace ui {
class Edit;
class Label;
}  // namespace ui

class TF_eDocSetaChaveNFSe : public TFilter {
public:
    explicit TF_eDocSetaChaveNFSe(QWidget* owner = nullptr);

    ui::Label *Label1, *Label2, *Label3;
    ui::Edit* edChave;  // upper case
    ui::Edit* edNFSe;   // the NF-S-e's number, filled by the caller

    void B_OKClick(QObject* Sender) override;
};
