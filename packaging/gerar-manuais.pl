#!/usr/bin/perl
# The manual pages of nubra and of each verb, written from the program's own
# --help (so they say what the program says), in Portuguese like the help;
# what the help does not hold (examples, exit status, environment, files)
# comes from manuais/<page>.secoes beside this script, and a page without
# its file is an error, so a new verb cannot go out without them.
# Usage: gerar-manuais.pl NUBRA VERSION OUTDIR
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));
use FindBin;

my ($nubra, $version, $outdir) = @ARGV;
die "uso: gerar-manuais.pl NUBRA VERSION OUTDIR\n" unless defined $outdir;

sub help_of {
    my @args = @_;
    open(my $fh, '-|', $nubra, @args, '--help') or die "nubra @args --help: $!\n";
    local $/;
    my $text = <$fh>;
    close($fh) or die "nubra @args --help falhou\n";
    # Without Qt's Brazilian Portuguese translations the lists have English
    # titles, and the pages would miss them.
    die "a ajuda de nubra @args não está em português (qt6-translations-l10n)\n" if $text =~ /^(Options|Arguments):$/m;
    return $text;
}

# Roff's special characters, and options' hyphens as minus signs.
sub roff {
    my ($t) = @_;
    $t =~ s/\\/\\e/g;
    $t =~ s/(?<![[:alnum:]\\])-/\\-/g;
    $t =~ s/^([.'])/\\&$1/mg;
    return $t;
}

# "--banco <CAMINHO>" and "-h, --help" as a manual shows them.
sub item_head {
    my ($h) = @_;
    my @parts;
    for my $p (split /,\s*/, $h) {
        if ($p =~ /^(\S+)\s+<(.+)>$/) { push @parts, '\fB' . roff($1) . '\fR \fI' . roff($2) . '\fR'; }
        elsif ($p =~ /^-/) { push @parts, '\fB' . roff($p) . '\fR'; }
        else { push @parts, '\fI' . roff($p) . '\fR'; }
    }
    return join(', ', @parts);
}

# A QCommandLineParser help: description and usage before the first list,
# then "Opções:" and "Argumentos:" with items and their wrapped texts.
sub parse_help {
    my ($text) = @_;
    my %h = (intro => [], usage => [], lists => []);
    my $list;
    for my $line (split /\n/, $text) {
        if ($line =~ /^(Opções|Argumentos):$/) {
            $list = { title => $1, items => [] };
            push @{ $h{lists} }, $list;
        } elsif ($list) {
            next if $line =~ /^\s*$/;
            if ($line =~ /^  (\S.*?)\s{2,}(\S.*)$/ && $line !~ /^ {3}/) {
                push @{ $list->{items} }, [$1, $2];
            } elsif ($line =~ /^\s+(\S.*)$/ && @{ $list->{items} }) {
                $list->{items}[-1][1] .= " $1";
            }
        } elsif ($line =~ /^Uso: (.*)$/) {
            push @{ $h{usage} }, $1;
        } elsif ($line =~ /^\s+(nubra .*)$/ && @{ $h{usage} }) {
            push @{ $h{usage} }, $1;
        } elsif ($line =~ /\S/) {
            push @{ $h{intro} }, $line;
        }
    }
    return \%h;
}

sub synopsis {
    my ($usage) = @_;
    return join(".br\n", map { roff($_) . "\n" } @$usage);
}

sub lists {
    my ($h, $heading) = @_;
    my $out = '';
    for my $l (@{ $h->{lists} }) {
        $out .= ($heading eq 'SH' ? '.SH ' . uc($l->{title} =~ s/ç/Ç/gr =~ s/õ/Õ/gr) : ".SS $l->{title}") . "\n";
        $out .= ".TP\n" . item_head($_->[0]) . "\n" . roff($_->[1]) . "\n" for @{ $l->{items} };
    }
    return $out;
}

sub header {
    my ($name, $summary) = @_;
    my $title = uc($name);
    return ".\\\" Gerado a partir de nubra --help; não edite.\n"
        . '.TH ' . roff($title) . " 1 \"\" \"nubra $version\" \"Manual do nubra\"\n"
        . ".SH NOME\n" . roff($name) . ' \- ' . roff($summary) . "\n";
}

# The hand-written sections of a page, then those every page shares.
sub sections {
    my ($name) = @_;
    my $text = '';
    for my $file ("$FindBin::Bin/manuais/$name.secoes", "$FindBin::Bin/manuais/comum.secoes") {
        open(my $fh, '<', $file) or die "$file: $! (as seções EXEMPLOS e STATUS DE SAÍDA da página $name)\n";
        local $/;
        $text .= <$fh>;
        close($fh);
    }
    return $text;
}

# The program's help: its first line is the synopsis, the verbs follow.
my $main = help_of();
my @lines = split /\n/, $main;
my $first = shift @lines;
$first =~ s/^Uso: //;
my (@verbs, %actions);
for (@lines) {
    next unless /^  ([a-z][a-z-]*)(?: ([a-z][a-z-]*))?\b/;
    push @verbs, $1 unless grep { $_ eq $1 } @verbs;
    push @{ $actions{$1} }, $2 if defined $2;
}
die "nenhum verbo na ajuda de nubra\n" unless @verbs;

mkdir $outdir;
sub write_page {
    my ($name, $content) = @_;
    open(my $fh, '>', "$outdir/$name.1") or die "$outdir/$name.1: $!\n";
    print $fh $content;
    close($fh) or die "$outdir/$name.1: $!\n";
}

# Each verb line of the help: its usage, wrapped lines joined, then its text.
my @entries;
for (@lines) {
    if (/^  ([a-z].*?)(?:\s{3,}(\S.*))?$/) { push @entries, [$1, $2 // '']; }
    elsif (/^\s{4,}(\S.*?)(?:\s{3,}(\S.*))?$/ && @entries) {
        $entries[-1][0] .= " $1";
        $entries[-1][1] = $2 if defined $2;
    }
}
my @options = map { /^  (-\S.*?)\s{3,}(\S.*)$/ ? [$1, $2] : () } @lines;
my ($closing) = grep { /^\S/ } @lines;
my $see = join(",\n", map { ".BR nubra\\-" . roff($_) . " (1)" } @verbs) . "\n";
write_page('nubra', header('nubra', 'o programa de contabilidade com o plug-in contábil e os seus verbos')
    . ".SH SINOPSE\n" . roff($first) . "\n"
    . ".SH DESCRIÇÃO\n" . roff("O programa de contabilidade com o plug-in contábil: sem verbo (ou com gui) abre a janela "
        . "principal; os verbos administram o banco do razão, os seus cadastros e as importações sem tela.") . "\n"
    . ".SH VERBOS\n" . join('', map { ".TP\n" . roff($_->[0]) . "\n" . roff($_->[1]) . "\n" } @entries)
    . (defined $closing ? ".PP\n" . roff($closing) . "\n" : '')
    . ".SH OPÇÕES\n" . join('', map { ".TP\n" . item_head($_->[0]) . "\n" . roff($_->[1]) . "\n" } @options)
    . ".TP\n" . item_head('-h, --help') . "\nMostra a ajuda.\n"
    . sections('nubra')
    . ".SH VEJA TAMBÉM\n" . $see);

for my $verb (@verbs) {
    my $text = help_of($verb);
    my $h = parse_help($text);
    my @intro = @{ $h->{intro} };
    my $summary = shift(@intro) // $verb;
    $summary =~ s/\.$//;
    my $page = header("nubra-$verb", lcfirst($summary))
        . ".SH SINOPSE\n" . synopsis($h->{usage});
    $page .= ".SH DESCRIÇÃO\n" . join("\n.PP\n", map { roff($_) } (@intro ? @intro : ($summary . '.'))) . "\n";
    $page .= lists($h, 'SH');
    # A verb whose options belong to its actions says where they are.
    $page .= ".SH OPÇÕES\nAs opções de cada ação estão na seção da ação, abaixo.\n" unless @{ $h->{lists} };
    # An action with a help of its own gets a section of its own.
    my %seen = ($text => 1);
    for my $action (@{ $actions{$verb} // [] }) {
        my $at = help_of($verb, $action);
        next if $seen{$at}++;
        my $ah = parse_help($at);
        $page .= '.SH ' . uc(roff("nubra $verb $action")) . "\n"
            . join('', map { roff($_) . "\n.PP\n" } @{ $ah->{intro} })
            . synopsis($ah->{usage}) . lists($ah, 'SS');
    }
    $page .= sections("nubra-$verb");
    $page .= ".SH VEJA TAMBÉM\n.BR nubra (1)\n";
    write_page("nubra-$verb", $page);
}
