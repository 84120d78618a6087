#!/usr/bin/perl
# Bash completion for nubra, written from the program's own --help: its verbs,
# their actions and every verb's (and action's) options.
# Usage: gerar-completacao.pl NUBRA OUTFILE
use strict;
use warnings;

my ($nubra, $outfile) = @ARGV;
die "uso: gerar-completacao.pl NUBRA OUTFILE\n" unless defined $outfile;

sub help_of {
    my @args = @_;
    open(my $fh, '-|', $nubra, @args, '--help') or die "nubra @args --help: $!\n";
    local $/;
    my $text = <$fh>;
    close($fh) or die "nubra @args --help falhou\n";
    return $text;
}

# The options a help lists, and those that take a value, by the value's name.
sub options_of {
    my ($text) = @_;
    my (@all, %value);
    for my $line (split /\n/, $text) {
        next unless $line =~ /^  (-\S.*?)(?:\s{2,}|$)/;
        for my $o (split /,\s*/, $1) {
            my ($name, $arg) = $o =~ /^(\S+)(?:\s+<(.+)>)?$/ or next;
            push @all, $name;
            $value{$name} = $arg if defined $arg;
        }
    }
    return (\@all, \%value);
}

my (@verbs, %actions);
for (split /\n/, help_of()) {
    next unless /^  ([a-z][a-z-]*)(?: ([a-z][a-z-]*))?\b/;
    push @verbs, $1 unless grep { $_ eq $1 } @verbs;
    push @{ $actions{$1} }, $2 if defined $2;
}
die "nenhum verbo na ajuda de nubra\n" unless @verbs;

my (@cases, %file_options, %plain_options);
for my $verb (@verbs) {
    for my $action ('', @{ $actions{$verb} // [] }) {
        my ($all, $value) = options_of(help_of($verb, $action eq '' ? () : $action));
        push @cases, "        \"$verb $action\") opcoes=\"@$all\" ;;";
        for (keys %$value) {
            # A path, a file or an output is completed with file names; a
            # number or a code with nothing.
            if ($value->{$_} =~ /CAMINHO|ARQUIVO|SAIDA|DESTINO/) { $file_options{$_} = 1 } else { $plain_options{$_} = 1 }
        }
    }
}
my $actions = join("\n", map { "        $_) acoes=\"@{ $actions{$_} }\" ;;" } sort keys %actions);
my $files = join('|', sort keys %file_options) || '--';
my $plain = join('|', sort grep { !$file_options{$_} } keys %plain_options) || '--';

open(my $out, '>', $outfile) or die "$outfile: $!\n";
print $out <<"BASH";
# bash completion for nubra (generated from nubra --help; do not edit)

_nubra()
{
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    if [ "\$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=(\$(compgen -W "@verbs --help" -- "\$cur"))
        return
    fi
    case "\$prev" in
        $files) compopt -o filenames 2>/dev/null; COMPREPLY=(\$(compgen -f -- "\$cur")); return ;;
        $plain) return ;;
    esac
    local verbo=\${COMP_WORDS[1]} acoes= acao= opcoes=
    case "\$verbo" in
$actions
    esac
    if [ -n "\$acoes" ]; then
        if [ "\$COMP_CWORD" -eq 2 ] && [[ "\$cur" != -* ]]; then
            COMPREPLY=(\$(compgen -W "\$acoes" -- "\$cur"))
            return
        fi
        [[ " \$acoes " == *" \${COMP_WORDS[2]} "* ]] && acao=\${COMP_WORDS[2]}
    fi
    case "\$verbo \$acao" in
@{[ join("\n", @cases) ]}
    esac
    if [[ "\$cur" == -* ]]; then
        COMPREPLY=(\$(compgen -W "\$opcoes" -- "\$cur"))
    else
        compopt -o filenames 2>/dev/null; COMPREPLY=(\$(compgen -f -- "\$cur"))
    fi
}
complete -F _nubra nubra
BASH
close($out) or die "$outfile: $!\n";
