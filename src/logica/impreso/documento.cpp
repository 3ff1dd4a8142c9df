#include "logica/impreso/documento.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "core/archivoSeguro.h"
#include "core/errores.h"

const DefinicionEstiloTexto& DefinicionEstilo(int estiloTexto) {
    static const std::array<DefinicionEstiloTexto, 9> estilos{{
        {"Normal text", 10, false, false, false, QColor(), QColor()},
        {"Heading", 10, true, false, false, QColor(0, 0, 255), QColor()},
        {"Subheading", 10, true, false, false, QColor(0, 0, 128), QColor()},
        {"Keywords", 10, false, true, false, QColor(128, 0, 0), QColor()},
        {"Jump 1", 10, false, false, true, QColor(0, 128, 0), QColor()},
        {"Jump 2", 10, false, false, true, QColor(0, 128, 0), QColor()},
        {"titulo", 16, true, false, false, QColor(255, 255, 255), QColor(192, 192, 192)},
        {"campo", 10, true, false, false, QColor(), QColor()},
        {"dato", 10, false, false, false, QColor(), QColor()},
    }};
    if (estiloTexto < 0 || estiloTexto >= static_cast<int>(estilos.size())) return estilos[0];
    return estilos[estiloTexto];
}

namespace {

// Ancho en píxeles (96 por pulgada) de un texto en un estilo, al tamaño en puntos con que
// lo dibujan los escritores. Mide en un cuerpo grande y escala: a tamaño de pantalla los avances
// salen redondeados a píxeles enteros, más angostos o más anchos que en la impresión.
double AnchoTexto(const QString& texto, int estiloTexto) {
    constexpr int kAumento = 60;
    const DefinicionEstiloTexto& estilo = DefinicionEstilo(estiloTexto);
    QFont fuente(QString::fromLatin1(FuenteDocumento));
    fuente.setPixelSize(qRound(estilo.puntos * 96.0 / 72.0 * kAumento));
    fuente.setBold(estilo.negrita);
    fuente.setItalic(estilo.cursiva);
    return QFontMetricsF(fuente).horizontalAdvance(texto) / kAumento;
}

// Ancho mínimo (la palabra más larga, o el renglón entero si no se corta) y máximo (sin
// cortar renglones) del contenido.
std::pair<double, double> AnchosContenido(const Documento& contenido, bool enteroEnUnRenglon) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
    double minimo = 0;
    double maximo = 0;
    for (const Elemento& elemento : contenido.elementos) {
        if (elemento.tipo == TipoElemento::Imagen) {
            minimo = std::max<double>(minimo, elemento.imagen.ancho);
            maximo = std::max<double>(maximo, elemento.imagen.ancho);
        }
        if (elemento.tipo != TipoElemento::Texto) continue;
        if (!enteroEnUnRenglon)
            for (const QString& palabra : elemento.texto.split(blancos, Qt::SkipEmptyParts))
                minimo = std::max(minimo, AnchoTexto(palabra, elemento.estiloTexto));
        for (const QString& renglon : elemento.texto.split(saltos))
            maximo = std::max(maximo, AnchoTexto(renglon, elemento.estiloTexto));
    }
    if (enteroEnUnRenglon) minimo = maximo;
    return {minimo, std::max(minimo, maximo)};
}

// Reparte `total` en proporción a los pesos; si todos son cero, en partes iguales.
std::vector<double> Repartir(const std::vector<double>& pesos, double total) {
    const double suma = std::accumulate(pesos.begin(), pesos.end(), 0.0);
    std::vector<double> partes(pesos.size(), total / std::max<size_t>(pesos.size(), 1));
    if (suma > 0)
        for (size_t i = 0; i < pesos.size(); ++i) partes[i] = total * pesos[i] / suma;
    return partes;
}

struct NecesidadColumnas {
    std::vector<double> minimos, maximos, pisos;
    std::vector<bool> rigidas;  // con alguna celda entera en un renglón
};

// Cuando ni los mínimos caben: las columnas rígidas conservan su mínimo y cede la
// columna flexible más ancha (la descripción): las flexibles quedan recortadas a un
// mismo tope, sin bajar de su ancho preferido, y las más angostas que el tope conservan
// su mínimo. Si ni así caben, la tabla queda más ancha que su ancho preferido.
std::vector<double> AnchosApretados(const NecesidadColumnas& n, double total) {
    const size_t columnas = n.minimos.size();
    double disponible = total;
    for (size_t c = 0; c < columnas; ++c)
        if (n.rigidas[c]) disponible -= n.minimos[c];
    const auto anchoCon = [&n](size_t c, double tope) {
        return n.rigidas[c] ? n.minimos[c] : std::min(n.minimos[c], std::max(n.pisos[c], tope));
    };
    const auto flexiblesCon = [&](double tope) {
        double suma = 0;
        for (size_t c = 0; c < columnas; ++c)
            if (!n.rigidas[c]) suma += anchoCon(c, tope);
        return suma;
    };
    double bajo = 0;
    double alto = *std::max_element(n.minimos.begin(), n.minimos.end());
    for (int paso = 0; paso < 60; ++paso) {
        const double medio = (bajo + alto) / 2;
        (flexiblesCon(medio) > disponible ? alto : bajo) = medio;
    }
    std::vector<double> anchos(columnas);
    for (size_t c = 0; c < columnas; ++c) anchos[c] = anchoCon(c, bajo);
    return anchos;
}

// Píxeles enteros: las columnas rígidas redondean hacia arriba, así su texto cabe. Lo
// que eso pasa del ancho de la tabla sale primero de las columnas flexibles que tienen
// más que su mínimo (sin bajar de él) y después de la flexible más ancha; lo que falta
// lo recibe la flexible más ancha.
std::vector<int> AnchosEnteros(const std::vector<double>& reales, const NecesidadColumnas& n,
                               int anchoTabla) {
    const int columnas = static_cast<int>(reales.size());
    std::vector<int> anchos(columnas);
    std::vector<int> flexibles;
    for (int c = 0; c < columnas; ++c) {
        anchos[c] = static_cast<int>(n.rigidas[c] ? std::ceil(reales[c] - 1e-6) : reales[c]);
        if (!n.rigidas[c]) flexibles.push_back(c);
    }
    int diferencia = anchoTabla - std::accumulate(anchos.begin(), anchos.end(), 0);
    if (flexibles.empty()) {
        if (diferencia > 0) anchos.back() += diferencia;
        return anchos;
    }
    const auto sobra = [&](int c) { return anchos[c] - static_cast<int>(std::ceil(n.minimos[c])); };
    std::sort(flexibles.begin(), flexibles.end(),
              [&](int a, int b) { return sobra(a) > sobra(b); });
    for (const int c : flexibles) {
        if (diferencia >= 0) break;
        const int quitado = std::min(-diferencia, std::max(0, sobra(c)));
        anchos[c] -= quitado;
        diferencia += quitado;
    }
    const int ancha = *std::max_element(flexibles.begin(), flexibles.end(),
                                        [&](int a, int b) { return reales[a] < reales[b]; });
    const int piso = std::min(static_cast<int>(std::ceil(n.pisos[ancha])), anchos[ancha]);
    anchos[ancha] = std::max(anchos[ancha] + diferencia, piso);
    return anchos;
}

}  // namespace

// Como el reparto automático de las tablas HTML: cada columna recibe al menos su ancho
// preferido y lo que su contenido necesita sin cortar palabras; lo que sobra se reparte
// entre las columnas que cortarían renglones y, si nada se corta, entre todas.
std::vector<int> TablaDocumento::AnchosReales() const {
    if (columnas == 0) return {};
    const double margen = MargenCelda();
    NecesidadColumnas n{std::vector<double>(columnas, 0), std::vector<double>(columnas, 0),
                        std::vector<double>(columnas, 0), std::vector<bool>(columnas, false)};
    for (int c = 0; c < columnas; ++c) {
        const double preferido = c < static_cast<int>(anchosColumna.size()) ? anchosColumna[c] : 0;
        n.minimos[c] = n.maximos[c] = n.pisos[c] = preferido;
        for (int f = 0; f < filas; ++f) {
            const Celda& celda = En(f, c);
            const auto [minimo, maximo] =
                AnchosContenido(*celda.contenido, celda.enteroEnUnRenglon);
            n.minimos[c] = std::max(n.minimos[c], minimo + margen);
            n.maximos[c] = std::max(n.maximos[c], maximo + margen);
            if (celda.enteroEnUnRenglon) n.rigidas[c] = true;
        }
    }
    const double total = anchoPreferido;
    const double sumaMinimos = std::accumulate(n.minimos.begin(), n.minimos.end(), 0.0);
    const double sumaMaximos = std::accumulate(n.maximos.begin(), n.maximos.end(), 0.0);
    std::vector<double> reales(columnas);
    if (sumaMaximos <= total) {
        const std::vector<double> extra = Repartir(n.maximos, total - sumaMaximos);
        for (int c = 0; c < columnas; ++c) reales[c] = n.maximos[c] + extra[c];
    } else if (sumaMinimos <= total) {
        std::vector<double> faltante(columnas);
        for (int c = 0; c < columnas; ++c) faltante[c] = n.maximos[c] - n.minimos[c];
        const std::vector<double> extra = Repartir(faltante, total - sumaMinimos);
        for (int c = 0; c < columnas; ++c) reales[c] = n.minimos[c] + extra[c];
    } else {
        reales = AnchosApretados(n, total);
    }
    return AnchosEnteros(reales, n, anchoPreferido);
}

void Documento::AgregarParrafo(const QString& texto, int estiloTexto, int estiloParrafo) {
    Elemento elemento;
    elemento.texto = texto;
    elemento.estiloTexto = estiloTexto;
    elemento.estiloParrafo = estiloParrafo;
    elementos.push_back(std::move(elemento));
}

void Documento::Agregar(const QString& texto, int estiloTexto) {
    Elemento elemento;
    elemento.texto = texto;
    elemento.estiloTexto = estiloTexto;
    elemento.nuevoParrafo = elementos.empty();
    if (!elementos.empty()) elemento.estiloParrafo = elementos.back().estiloParrafo;
    elementos.push_back(std::move(elemento));
}

void Documento::AgregarImagen(const Imagen& imagen, int estiloParrafo) {
    Elemento elemento;
    elemento.tipo = TipoElemento::Imagen;
    elemento.imagen = imagen;
    elemento.estiloParrafo = estiloParrafo;
    elementos.push_back(std::move(elemento));
}

void Documento::AgregarRegla() {
    Elemento elemento;
    elemento.tipo = TipoElemento::Regla;
    elementos.push_back(std::move(elemento));
}

TablaDocumento& Documento::AgregarTabla(int filas, int columnas) {
    auto tabla = std::make_shared<TablaDocumento>();
    tabla->filas = filas;
    tabla->columnas = columnas;
    tabla->celdas.resize(static_cast<size_t>(filas) * columnas);
    for (Celda& celda : tabla->celdas) celda.contenido = std::make_shared<Documento>();
    Elemento elemento;
    elemento.tipo = TipoElemento::Tabla;
    elemento.tabla = tabla;
    elementos.push_back(std::move(elemento));
    return *tabla;
}

std::vector<Parrafo> Parrafos(const Documento& documento) {
    std::vector<Parrafo> parrafos;
    const auto& elementos = documento.elementos;
    for (size_t i = 0; i < elementos.size(); ++i) {
        if (elementos[i].nuevoParrafo || parrafos.empty())
            parrafos.push_back({i, i + 1, elementos[i].estiloParrafo});
        else
            parrafos.back().hasta = i + 1;
    }
    return parrafos;
}

Imagen LeerImagen(const QString& archivo) {
    const QByteArray datos = LeerArchivoEntero(archivo);
    QBuffer buffer;
    buffer.setData(datos);
    QImageReader lector(&buffer);
    const QByteArray formato = lector.format();
    const QImage dibujo = lector.read();
    if (dibujo.isNull())
        throw ErrorAplicacion(
            QStringLiteral("El archivo \"%1\" no es una imagen válida").arg(archivo));
    Imagen imagen;
    imagen.ancho = dibujo.width();
    imagen.alto = dibujo.height();
    if (formato == "jpeg" || formato == "jpg") {
        imagen.jpeg = datos;
    } else {
        QBuffer salida(&imagen.jpeg);
        salida.open(QIODevice::WriteOnly);
        dibujo.convertToFormat(QImage::Format_RGB32).save(&salida, "JPEG", 90);
    }
    return imagen;
}
