# Bash completion of tambrel: subcommands, their options (French names and
# English aliases), the values some options take, and audio files.

_tambrel_audio()
{
    local IFS=$'\n' extglob
    extglob=$(shopt -p extglob)
    shopt -s extglob
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$1")
               $(compgen -f -X '!*.@(wav|wave|rf64|w64|aif|aiff|aifc|flac|ogg|oga|opus|caf|mp3|WAV|AIF|AIFF|FLAC|MP3)' -- "$1"))
    eval "$extglob"
}

_tambrel_fichiers()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$1"))
}

_tambrel()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local reglages="--attaque --attack --sustain --vitesse --speed --focus --sortie --output --mix --clip"
    local commande=${COMP_WORDS[1]}

    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "rendre render demo etat state auto capture aide help --help --version" -- "$cur"))
        return
    fi

    # --option=valeur: bash splits the word at the sign ("--focus" "=" "lo").
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi

    case $prev in
        --focus) COMPREPLY=($(compgen -W "full low high" -- "$cur")); return ;;
        --clip|--bypass|--auto|--sans-compensation|--no-compensation|--silencieux|--quiet|--ecraser|--overwrite|-y)
            if [[ $cur == o* ]]; then
                COMPREPLY=($(compgen -W "on off" -- "$cur"))
                return
            fi ;;
        --format) COMPREPLY=($(compgen -W "wav flac aiff w64 caf rf64" -- "$cur")); return ;;
        --bits|--bit-depth) COMPREPLY=($(compgen -W "16 24 32 32f" -- "$cur")); return ;;
        --hote|--host) COMPREPLY=($(compgen -W "vst3 lv2" -- "$cur")); return ;;
        vst3|lv2)
            if [[ ${COMP_WORDS[COMP_CWORD-2]} == --hote || ${COMP_WORDS[COMP_CWORD-2]} == --host ]]; then
                local IFS=$'\n'
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -d -- "$cur"))
                return
            fi ;;
        --entree|--input) _tambrel_audio "$cur"; return ;;
        --etat|--state|--sauver-etat|--save-state|--ecrire|--write) _tambrel_fichiers "$cur"; return ;;
        --attaque|--attack|--sustain|--vitesse|--speed|--sortie|--output|--mix|--bloc|--block|--piste|--track)
            return ;;
    esac

    local options
    case $commande in
        rendre|render)
            options="$reglages --bloc --block --bypass --etat --state --sauver-etat --save-state --piste --track --auto
                     --sans-compensation --no-compensation --hote --host --format --bits --bit-depth --silencieux --quiet
                     --ecraser --overwrite -y" ;;
        etat|state) options="$reglages --ecrire --write" ;;
        auto) options="--piste --track --bloc --block --silencieux --quiet" ;;
        capture) options="$reglages --entree --input" ;;
        demo) options="" ;;
        *) return ;;
    esac
    options="$options --help"

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $commande in
        demo) local IFS=$'\n'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur")) ;;
        etat|state) _tambrel_fichiers "$cur" ;;
        capture) local IFS=$'\n'; compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.png' -- "$cur")) ;;
        *) _tambrel_audio "$cur" ;;
    esac
}

complete -F _tambrel tambrel
