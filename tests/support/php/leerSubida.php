<?php
// Lee el archivo subido como lo lee un servidor PHP escrito de la forma habitual:
// $_FILES, el gzip abierto como flujo y fgetcsv con sus valores de omisión
// (separador ",", comillas "\"", escape "\\"). Escribe lo leído en el archivo que
// nombra la variable de entorno TARVINEX_SALIDA_PHP: un registro por línea, cada
// campo en hexadecimal y separado del siguiente por un blanco. Contesta "OK".
$salida = getenv('TARVINEX_SALIDA_PHP');
if ($salida === false || !isset($_FILES['datafile'])
    || $_FILES['datafile']['error'] !== UPLOAD_ERR_OK) {
    echo 'ERROR: falta el archivo subido o la salida';
    return;
}
$entrada = fopen('compress.zlib://' . $_FILES['datafile']['tmp_name'], 'r');
$registros = [];
while (($campos = fgetcsv($entrada)) !== false) {
    $registros[] = implode(' ', array_map(fn($campo) => bin2hex((string) $campo), $campos));
}
fclose($entrada);
file_put_contents($salida, implode("\n", $registros));
echo 'OK';
