#include "demo/certificado.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <functional>
#include <memory>

#include "core/archivoSeguro.h"
#include "core/errores.h"

namespace {

// Turns a false result into an ErrorAplicacion that names the failed step.
void Exigir(bool correcto, const char* paso) {
    if (!correcto)
        throw ErrorAplicacion(QStringLiteral("Certificado: %1").arg(QLatin1String(paso)));
}

// El PEM se arma en memoria y se guarda de una vez con la rutina de siempre.
void EscribirPem(const QString& archivo, const std::function<int(BIO*)>& escribir) {
    // The unique_ptr frees the BIO on every exit, including when Exigir throws.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    Exigir(bio != nullptr, "no se pudo crear el PEM");
    Exigir(escribir(bio.get()) == 1, "no se pudo escribir el PEM");
    char* datos = nullptr;
    // BIO_get_mem_data points datos into the BIO's own buffer. QByteArray copies it before the BIO
    // is freed at scope end.
    const long largo = BIO_get_mem_data(bio.get(), &datos);
    EscribirArchivoSeguro(archivo, QByteArray(datos, static_cast<qsizetype>(largo)));
}

}  // namespace

void CrearCertificado(const QString& archivoCertificado, const QString& archivoClave) {
    // EVP_EC_gen returns null on failure, which the check on the next line catches together with
    // X509_new.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> par(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), &X509_free);
    Exigir(par && x509, "no se pudo crear la clave o el certificado");
    // Version numbers are zero-based, so 2 marks an X.509 v3 certificate.
    X509_set_version(x509.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
    // The certificate is valid from one hour before now until seven days after.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 7 * 24 * 3600);
    X509_set_pubkey(x509.get(), par.get());
    X509_NAME* nombre = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, which makes the certificate self-signed. This must be set before
    // X509_sign, because the signature covers it.
    X509_set_issuer_name(x509.get(), nombre);
    Exigir(X509_sign(x509.get(), par.get(), EVP_sha256()) > 0, "no se pudo firmar el certificado");
    // The certificate is written first, so if writing the key fails, the certificate file already
    // exists.
    EscribirPem(archivoCertificado, [&](BIO* bio) { return PEM_write_bio_X509(bio, x509.get()); });
    EscribirPem(archivoClave, [&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, par.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}
