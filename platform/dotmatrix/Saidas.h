#pragma once
// The outputs of a closed job. The default one spools the bytes raw to a queue through "lp"
// ("-o raw", "-d" the queue, "-n" the copies) when the job's object uses the spooler, and
// otherwise writes them to the device of its port: "LPTn" is /dev/lp(n-1), "USBn"
// /dev/usb/lp(n-1), "COMn" /dev/ttyS(n-1), each replaceable by the setting
// "Impressao/Porta/<PORTA>". Other port names are refused. Waits for "lp" at most the
// setting "Impressao/TempoLimite" seconds (30).
#include "platform/dotmatrix/RDprint.h"

#include <QStringList>

namespace dotmatrix {

class SaidaPadrao : public Saida {
public:
    void envia(const TRDprint& origem, const Job& job, const QByteArray& bytes) override;
};

// Keeps every job sent, for tests.
class SaidaGravada : public Saida {
public:
    struct Envio {
        Job job;
        QByteArray bytes;
        bool spooler = true;
        QString destino;  // queue or port
    };
    void envia(const TRDprint& origem, const Job& job, const QByteArray& bytes) override;
    std::vector<Envio> envios;
};

// The device a port name writes to; empty for a name that is no port.
QString dispositivoDaPorta(const QString& porta);
// The arguments of "lp" for a job of this object.
QStringList argumentosLp(const TRDprint& origem, const Job& job);

}  // namespace dotmatrix
