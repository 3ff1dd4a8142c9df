#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "componentes/grilla/informeGrilla.h"
#include "componentes/grilla/marcoGrilla.h"
#include "componentes/grilla/modeloGrilla.h"
#include "core/plataforma.h"
#include "support/dialogosFalsos.h"

// Catálogo chico: articulo "CODIGO", descripcion "DESCRIPCION", precio "PRECIO"
// (" ,0.00;- ,0.00"), stock "STOCK" (entero), oferta "OFERTA" y fecha "FECHA".
// Filas: A1 Tornillo 1234.5 10 S 05/03/2024, B2 Tuerca "hex" 2.25 0 N,
// C3 Arandela; plana -3 5 (vacía) sin fecha, D4 Clavo 0.5 nulo N.
ModeloMemoria* CrearCatalogo(QObject* padre = nullptr);

// Ventana de lista de prueba sobre el catálogo, con columnas articulo (100),
// descripcion (150), precio (90), stock (60) y oferta (50, oculta).
class TfmPrueba : public MarcoGrilla {
    Q_OBJECT
  public:
    explicit TfmPrueba(const QString& titulo = QStringLiteral("Facturas"),
                       const OpcionesMarco& opciones = {});
    ModeloMemoria* modelo;
};

// Dobles de las costuras del marco, instalados mientras viven.
class EscritorioGrabador : public Escritorio {
  public:
    struct Correo {
        QString asunto, cuerpo, adjunto;
    };
    bool Abrir(const QString& archivoOUrl) override {
        abiertos << archivoOUrl;
        return true;
    }
    bool ComponerCorreo(const QString& asunto, const QString& cuerpo,
                        const QString& adjunto) override {
        correos.append({asunto, cuerpo, adjunto});
        return true;
    }
    QStringList abiertos;
    QList<Correo> correos;
};

class DialogoGuardarFijo : public DialogosFalsos {
  public:
    std::optional<EleccionArchivo> GuardarArchivo(QWidget*, const QString& nombre,
                                                  const QString& filtroDado,
                                                  const QString& extensionDada) override {
        nombreInicial = nombre;
        filtro = filtroDado;
        extension = extensionDada;
        return respuesta;
    }
    std::optional<EleccionArchivo> respuesta;
    QString nombreInicial, filtro, extension;
};

class PresentadorGrabador : public PresentadorInforme {
  public:
    void Previsualizar(const InformeGrilla& informe, QWidget*) override {
        llamadas << QStringLiteral("Previsualizar ") + informe.Titulo();
    }
    void Imprimir(const InformeGrilla& informe, QWidget*) override {
        llamadas << QStringLiteral("Imprimir ") + informe.Titulo();
    }
    QStringList llamadas;
};

template <typename Doble, typename Base, auto Instalar>
class Instalado {
  public:
    Instalado() : doble_(std::make_shared<Doble>()), anterior_(Instalar(doble_)) {}
    ~Instalado() { Instalar(anterior_); }
    Doble* operator->() { return doble_.get(); }
    Doble& operator*() { return *doble_; }

  private:
    std::shared_ptr<Doble> doble_;
    std::shared_ptr<Base> anterior_;
};

using EscritorioInstalado = Instalado<EscritorioGrabador, Escritorio, &InstalarEscritorio>;
using DialogoInstalado = Instalado<DialogoGuardarFijo, DialogosArchivo, &InstalarDialogosArchivo>;
using PresentadorInstalado =
    Instalado<PresentadorGrabador, PresentadorInforme, &InstalarPresentadorInforme>;

QByteArray LeerArchivo(const QString& archivo);
