#!/usr/bin/env bash
# The Debian package installed into a clean root and used from its installed
# paths only, then removed. The root is a minimal Debian 12 built by
# debootstrap, into which apt-get installs the package with the dependencies
# it declares; where the mirror cannot be reached, a fresh folder that dpkg
# installs into (--root), the machine's own libraries beneath it, and ldd.
# Usage: test-package.sh [PACKAGE.deb]   (default: build/pacote/nubra_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(readlink -f "${1:-$(ls "${BUILD:-build}"/pacote/nubra_*.deb)}")
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
MIRROR=${MIRROR:-http://deb.debian.org/debian}

work=$(mktemp -d /tmp/nubra-pacote.XXXXXX)
root=$work/raiz
cleanup() {
  $SUDO umount "$root/proc" 2>/dev/null || true
  $SUDO rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FALHA: $*" >&2; exit 1; }

if $SUDO debootstrap --variant=minbase bookworm "$root" "$MIRROR" > "$work/debootstrap.log" 2>&1; then
  mode=chroot
  $SUDO cp /etc/resolv.conf "$root/etc/resolv.conf"
  $SUDO mount -t proc proc "$root/proc"
  $SUDO cp "$deb" "$root/tmp/"
  in_root() { $SUDO chroot "$root" env -i HOME=/root PATH=/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 "$@"; }
  in_root apt-get update -q > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update"; }
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" man-db \
    >> "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install do pacote"; }
  prefix=""
  home=/root
else
  mode=dpkg-root
  echo "debootstrap não alcançou $MIRROR; o pacote vai para uma pasta nova com dpkg --root." >&2
  $SUDO mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/home"
  $SUDO touch "$root/var/lib/dpkg/status"
  # Its dependencies are the machine's own, outside the folder.
  $SUDO dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" > "$work/dpkg.log" 2>&1 \
    || { cat "$work/dpkg.log"; fail "dpkg -i do pacote"; }
  in_root() { env -i HOME="$root/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
  prefix=$root
  home=$root/home
fi
echo "Instalado ($mode): $(basename "$deb")"
dpkg_root() { if [ "$mode" = chroot ]; then in_root dpkg "$@"; else $SUDO dpkg --root="$root" --force-script-chrootless "$@"; fi; }
status_of_nubra() {
  if [ "$mode" = chroot ]; then in_root dpkg-query -W -f='${db:Status-Status}' nubra 2> /dev/null
  else dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' nubra 2> /dev/null; fi || true
}
[ "$(status_of_nubra)" = installed ] || fail "o dpkg não registra o nubra como instalado"
# No maintainer script: libraries found by run path need no ldconfig.
for script in postinst postrm; do
  $SUDO test ! -e "$root/var/lib/dpkg/info/nubra.$script" || fail "o pacote trouxe um $script"
done

# Every binary finds every library it needs, without LD_LIBRARY_PATH.
files=$(dpkg_root -L nubra)
for f in $(echo "$files" | grep -E '^/usr/(bin/nubra|lib/.*nubra/.*\.so)$'); do
  missing=$(in_root ldd "$prefix$f" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$f: $missing"
done
nubra=$prefix/usr/bin/nubra
examples=$prefix/usr/share/doc/nubra/examples
ledger=$home/razao.db

in_root "$nubra" --help | grep -q '^Uso: nubra <verbo>' || fail "nubra --help"
in_root "$nubra" importar-rubi --help | grep -q '^Opções:' || fail "a ajuda não está em português"
in_root env NUBRA_ROLE_PASSWORD=Senha_Pacote1 "$nubra" banco criar --banco "$ledger" --demo > /dev/null || fail "banco criar"
out=$(in_root "$nubra" importar-rubi "$examples/rubi-folha-novembro-2026.txt" --banco "$ledger" --empresa 1 --filial-do-arquivo 2>&1) \
  || fail "importação do exemplo"
echo "$out" | grep -q 'Processo concluído com êxito!' || fail "importação do exemplo: $out"
# The report's PDF needs the fonts and Qt's offscreen platform.
status=0
in_root "$nubra" importar-rubi "$examples/rubi-com-inconsistencias.txt" --banco "$ledger" --empresa 1 \
  --relatorio "$home/inconsistencias.pdf" > /dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exemplo com inconsistências: saída $status"
in_root head -c 5 "$home/inconsistencias.pdf" | grep -q '%PDF-' || fail "relatório em PDF"
# A ledger of one's own from the installed spreadsheets, then the payroll.
own=$home/proprio.db
in_root "$nubra" banco criar --banco "$own" > /dev/null 2>&1 || fail "banco criar (vazio)"
for tipo in empresas filiais contas historicos fechamentos; do
  in_root "$nubra" cadastro importar "$examples/cadastro-$tipo.csv" --banco "$own" --tipo "$tipo" > /dev/null \
    || fail "planilha instalada cadastro-$tipo.csv"
done
out=$(in_root "$nubra" importar-rubi "$examples/rubi-folha-novembro-2026.txt" --banco "$own" --empresa 1 --filial-do-arquivo 2>&1) \
  || fail "importação no razão das planilhas: $out"
in_root test -s "$prefix/usr/share/doc/nubra/guia.md" || fail "o guia do usuário não foi instalado"
in_root "$nubra" --version | grep -qx 'nubra [0-9][0-9.]*' || fail "nubra --version"
# The desktop host's first start: the ledger in the user's data folder, the
# plug-in loaded from the private folder.
out=$(in_root env QT_QPA_PLATFORM=offscreen NUBRA_ROLE_PASSWORD=Senha_Pacote1 "$nubra" gui --verificar 2> /dev/null) || fail "nubra gui --verificar"
[ "$out" = ok ] || fail "nubra gui --verificar: $out"
in_root test -f "$home/.local/share/nubra/razao.db" || fail "o razão padrão não foi criado em ~/.local/share/nubra"
if [ "$mode" = chroot ]; then
  in_root env MANWIDTH=80 man -P cat nubra-importar-rubi 2> /dev/null | grep -q -- '--reimportar' || fail "man nubra-importar-rubi"
  in_root env MANWIDTH=80 man -P cat nubra-cadastro 2> /dev/null | grep -q 'STATUS DE SAÍDA' || fail "man nubra-cadastro"
  in_root bash -c 'source /usr/share/bash-completion/completions/nubra && complete -p nubra' > /dev/null || fail "completação do bash"
fi
in_root grep -qx 'Exec=nubra gui' "$prefix/usr/share/applications/nubra.desktop" || fail "entrada do menu"

# Removed, it leaves nothing of its own; the user's ledgers stay.
dpkg_root -r nubra > /dev/null
for f in $(echo "$files" | grep -v '^/\.$'); do
  in_root test -d "$prefix$f" && continue
  in_root test -e "$prefix$f" && fail "$f ficou depois de dpkg -r"
done
private=$(echo "$files" | grep -E '^/usr/lib/(.*/)?nubra$' | head -n 1)
[ -n "$private" ] || fail "a pasta privada das bibliotecas não está no pacote"
in_root test ! -d "$prefix$private" || fail "$private ficou depois de dpkg -r"
# dpkg would keep a package with a postrm as config-files until purged;
# there are no configuration files behind that.
case "$(status_of_nubra)" in
  "" | not-installed) ;;
  config-files) dpkg_root -P nubra > /dev/null ;;
  *) fail "o dpkg ainda registra o nubra: $(status_of_nubra)" ;;
esac
case "$(status_of_nubra)" in "" | not-installed) ;; *) fail "o nubra não saiu do dpkg: $(status_of_nubra)" ;; esac
in_root test -f "$ledger" -a -f "$own" -a -f "$home/.local/share/nubra/razao.db" || fail "os razões do usuário sumiram"
echo "Pacote instalado, usado e removido ($mode): tudo certo."
