-- What players do with the use key, the spray, the flashlight and their names.
watch("use")
watch("usebutton")
watch("spray")
watch("flashlight")
watch("name")
