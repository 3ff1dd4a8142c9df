#pragma once
#include <QDate>
#include <QString>

// Archivo de perfil al modo de Windows: secciones y claves sin distinguir
// mayúsculas, texto Windows-1252, líneas con CR LF.
QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                const QString& porOmision);
void EscribirIni(const QString& archivo, const QString& seccion, const QString& clave,
                 const QString& valor);  // lanza ErrorAplicacion con el nombre del archivo

// "Config/General.ini" de la carpeta del programa, sección "general".
QString ArchivoGeneralIni();

QString Codificar(const QString& texto);
QString Decodificar(const QString& valor);

void LeerLogin(QString& usuario, QString& clave);
void GuardarLogin(const QString& usuario, const QString& clave);
void LeerDatosUsuario(QString& codigo, QString& nombre, QString& cuit, double& descuento1,
                      double& descuento2, double& descuento3, double& percepcion);
void GuardarDatosUsuario(const QString& codigo, const QString& nombre, const QString& cuit,
                         const QString& descuento1, const QString& descuento2,
                         const QString& descuento3, const QString& percepcion);
void LeerFechaLista(QString& dia, QString& mes, QString& anio);
void GuardarFechaLista(const QDate& fechaServidor);  // la fecha del servidor del módulo de datos
void BorrarFechaLista();
int LeerTipoLogin();
bool EsVendedor();
void GuardarTipoLogin(bool vendedor);
bool ImagenesBarraOcultas();
void AlternarImagenesBarra();
