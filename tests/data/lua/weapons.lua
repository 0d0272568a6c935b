-- The weapon actions: attacks, weapon modes, reloads and selections.
watch("attack")
watch("attack2")
watch("reload")
watch("select")
