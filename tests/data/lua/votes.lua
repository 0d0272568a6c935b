-- What players ask of the server: votes and the answers to script menus.
watch("vote")
watch("menu")
