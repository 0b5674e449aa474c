// The tickets' way in and out: the diskette collection, manual markings, the
// export layouts and the batch export of a period.
#include "Ampulheta.h"
#include "ContextoCliente.h"
#include "JanelasDoPrograma.h"
#include "RegistroJanelas.h"
#include "frmConfigArquivo.h"
#include "frmGerarMarcacao.h"
#include "frmPeriodo.h"
#include "modDisk.h"

#include <shared/modGlobal.h>

#include <memory>

void DeclararJanelasBilhetes(RegistroJanelas &r)
{
    using Modo = RegistroJanelas::Modo;
    using Lugar = RegistroJanelas::Lugar;
    r.Declarar<frmConfigArquivo>("tolConfigurarArquivos", Modo::Modal, Lugar::Livre);
    r.Declarar<frmPeriodo>("tolExportarBilhetes", Modo::Modal, Lugar::Livre);
    r.Declarar<frmGerarMarcacao>("tolGerarMarcacao", Modo::Frente, Lugar::Filha);
    // The collection has no window of its own: the function runs it from start to end and returns
    // nullptr in place of a widget.
    r.Declarar(
        { QStringLiteral("modDisk.ColetarDisquete"), QStringLiteral("tolColetarBilZarvoDisk"), {},
            Modo::Operacao, Lugar::Livre, [](ContextoCliente &contexto, QWidget *) -> QWidget * {
                // Declared before coleta because the callback holds it by reference. The Ampulheta
                // exists while this pointer is filled: true creates it, false destroys it, and
                // leaving the function destroys one that is still there, even when no false
                // arrived.
                std::unique_ptr<Ampulheta> ampulheta;
                modDisk::Coleta coleta { contexto.Conexao(), modDisk::VolumeDaEstacao(),
                    modGlobal::CaminhoAplicacao(), QDateTime::currentDateTime(),
                    [&ampulheta](bool ligada) {
                        if (ligada)
                            ampulheta = std::make_unique<Ampulheta>();
                        else
                            ampulheta.reset();
                    } };
                modDisk::ColetarDisquete(coleta);
                return nullptr;
            } });
}
