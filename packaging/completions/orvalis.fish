# fish completion of orvalis: its commands, each command's options and their
# values, and, where a command wants a board, the MAC addresses of the boards
# that answer a short discovery.

function __orvalis_macs
    orvalis discover --wait 0.5 --format csv --quiet 2>/dev/null | tail -n +2 | cut -d, -f1
end

set -l commands discover show set restart factory apply send
complete -c orvalis -f
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a discover -d 'list the boards that answer'
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a show -d 'print every field of one board'
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a set -d "change a board's network settings"
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a restart -d 'order a board to restart'
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a factory -d 'return a board to its factory settings'
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a apply -d 'set many boards from a CSV file'
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -a send -d "send command lines to a board's console"
complete -c orvalis -n "not __fish_seen_subcommand_from $commands" -l version -d 'show the version'

complete -c orvalis -n "__fish_seen_subcommand_from $commands" -s q -l quiet -d 'no notes on standard error'
complete -c orvalis -n "__fish_seen_subcommand_from $commands" -s v -l verbose -d 'each datagram on standard error'
complete -c orvalis -n "__fish_seen_subcommand_from $commands" -s h -l help -d 'show the help'
complete -c orvalis -n "__fish_seen_subcommand_from $commands" -s w -l wait -x -d 'seconds to wait'
complete -c orvalis -n "__fish_seen_subcommand_from discover" -s f -l format -x -a 'table csv json export'
complete -c orvalis -n "__fish_seen_subcommand_from show set restart factory apply send" -s f -l format -x -a 'table json'
complete -c orvalis -n "__fish_seen_subcommand_from discover" -s e -l expect -x -d 'end when N boards answered'
complete -c orvalis -n "__fish_seen_subcommand_from discover" -s r -l repeat -x -d 'send N requests'
complete -c orvalis -n "__fish_seen_subcommand_from discover" -s a -l adapter -x -a '(__fish_print_interfaces)'
complete -c orvalis -n "__fish_seen_subcommand_from discover" -l separator -x -a ', ;' -d 'separator of the export format'
complete -c orvalis -n "__fish_seen_subcommand_from show set restart factory" -x -a '(__orvalis_macs)'
complete -c orvalis -n "__fish_seen_subcommand_from factory" -s y -l yes -d 'confirm'
complete -c orvalis -n "__fish_seen_subcommand_from set apply" -l find -x -d 'seconds to wait for the boards'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l ip -x -d 'local IP address'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l mask -x -d 'subnet mask'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l gateway -x -d 'gateway IP address'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l port -x -d 'local port'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l mode -x -a 'server client'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l remote-ip -x -d 'remote IP address'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l remote-port -x -d 'remote port'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l dhcp -x -a 'on off'
complete -c orvalis -n "__fish_seen_subcommand_from set" -l inactivity -x -d 'inactivity timeout in minutes'
complete -c orvalis -n "__fish_seen_subcommand_from apply" -s n -l dry-run -d 'print the writes; send none'
complete -c orvalis -n "__fish_seen_subcommand_from apply" -l strict -d 'refuse an unknown column'
complete -c orvalis -n "__fish_seen_subcommand_from apply" -F
complete -c orvalis -n "__fish_seen_subcommand_from send" -l crlf -d 'end lines with CR LF'
complete -c orvalis -n "__fish_seen_subcommand_from send" -l no-crlf -d 'send lines as given'
complete -c orvalis -n "__fish_seen_subcommand_from send" -l sequence -r -F -d 'play a sequence of a sequences file'
complete -c orvalis -n "__fish_seen_subcommand_from send" -l submac -x -d 'with --sequence: the SUB MAC prefix'
