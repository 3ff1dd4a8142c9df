#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include "core/funciones.h"
#include "core/reloj.h"
#include "support/carpetaPrograma.h"

// Prueba con una carpeta de programa propia y vacía; al terminar vuelven la
// carpeta del ejecutable, el reloj y el azar del sistema.
class ConCarpetaPrograma : public ::testing::Test {
  protected:
    void TearDown() override {
        InstalarReloj({});
        InstalarAzar({});
    }

    static QString Ruta(const QString& nombre) { return DirectorioAplicacion() + nombre; }

    static QByteArray Leer(const QString& nombre) {
        QFile archivo(Ruta(nombre));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    static void Escribir(const QString& nombre, const QByteArray& contenido) {
        QFile archivo(Ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        ASSERT_EQ(archivo.write(contenido), contenido.size());
    }

  private:
    CarpetaPrograma carpeta_;
};
