#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "funciones.h"
#include "reloj.h"

// Prueba con una carpeta de programa propia y vacía; al terminar vuelven la
// carpeta del ejecutable, el reloj y el azar del sistema.
class ConCarpetaPrograma : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        FijarDirectorioAplicacion(carpeta_.path());
    }
    void TearDown() override {
        FijarDirectorioAplicacion(QString());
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
    QTemporaryDir carpeta_;
};
