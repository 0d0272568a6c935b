-- Buildings, mines and NPCs: damage, upgrades and destruction.
watch("objectdamage")
watch("objectupgrade")
watch("objectkill")
